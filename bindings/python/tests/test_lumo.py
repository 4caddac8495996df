import os
import tempfile
import unittest

import tova
from tova import lumo

try:
    import openpyxl
except ImportError:
    openpyxl = None


class LumoTest(unittest.TestCase):
    """lumo saves into the current directory, so each test runs in one of its own."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.previous = os.getcwd()
        os.chdir(self.dir.name)

    def tearDown(self):
        os.chdir(self.previous)
        self.dir.cleanup()

    def save_book1(self):
        with lumo.open_book() as book:
            book.sheet("売上")
            book.put("A1=支店 B1=1234567 A2=2024/3/5 C3=東京")
            book.save()

    def test_saved_book_reads_back(self):
        self.save_book1()
        if openpyxl is not None:
            self.assertEqual(openpyxl.load_workbook("Book1.xlsx")["売上"]["A1"].value, "支店")
        with lumo.read_book("Book1.xlsx") as book:
            self.assertEqual(book.sheet_names, ["売上"])
            book.select(0)
            self.assertEqual(book.get("A1"), "支店")
            self.assertEqual(book.get_formatted("B1"), "\\1,234,567.00")
            self.assertEqual(book.get_formatted("A2"), "2024年3月5日")
            self.assertEqual(book.search("東京"), (0, "C3"))
            self.assertEqual((book.row_count, book.column_count(2)), (3, 3))
            self.assertIsNone(book.search("大阪"))

    def test_a_read_book_saved_is_updated(self):
        self.save_book1()
        with lumo.read_book("Book1.xlsx") as book:
            book.select(0)
            book.put("D4=added")
            book.save()
        with lumo.read_book("Book1.xlsx") as book:
            book.select(0)
            self.assertEqual((book.get("A1"), book.get("D4")), ("支店", "added"))

    def test_failures_raise_with_the_librarys_code_and_message(self):
        for name, code, message in [
            ("missing.xlsx", -101, "TOVA-"),
            ('a" MODE=CREATE BOOK="b.xlsx', -3, 'TOVA-00006 ファイル名にダブルクォーテーション(")は使えません。'),
            ("n" * 1100, -3, "TOVA-00005 ファイル名が長すぎます。"),
        ]:
            with self.assertRaises(tova.TovaError) as caught:
                lumo.read_book(name)
            self.assertEqual(caught.exception.code, code, name[:40])
            self.assertTrue(caught.exception.message.startswith(message), caught.exception.message)

    def test_a_book_is_gone_once_the_block_ends_or_another_opens(self):
        with lumo.open_book() as book:
            book.sheet("Data")
        with self.assertRaises(tova.TovaError):
            book.put("A1=1")
        first = lumo.open_book()
        with lumo.open_book() as second:
            second.sheet("Data")
            with self.assertRaises(tova.TovaError):
                first.sheet("Other")
            self.assertEqual(second.sheet_names, ["Data"])
        self.assertFalse(os.path.exists("Book1.xlsx"))

    def test_last_error_reports_the_failure(self):
        with open("damaged.xls", "wb") as damaged:
            damaged.write(bytes.fromhex("d0cf11e0a1b11ae1") + bytes(600))
        with self.assertRaises(tova.TovaError) as caught:
            lumo.read_book("damaged.xls")
        self.assertEqual(caught.exception.code, -4)
        self.assertEqual(lumo.last_error(), (-4, caught.exception.message))
        self.assertTrue(caught.exception.message.startswith("TOVA-00900"), caught.exception.message)

    def test_references(self):
        self.assertEqual(lumo.cell_name(1048576, 16384), "XFD1048576")
        self.assertEqual(lumo.cell_range(1, 1, 3, 2), "A1:B3")
        with self.assertRaises(tova.TovaError):
            lumo.cell_name(1048577, 1)
        with self.assertRaises(tova.TovaError):
            lumo.cell_range(1, 16385, 1, 1)


if __name__ == "__main__":
    unittest.main()
