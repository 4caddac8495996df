import os
import tempfile
import unittest

import tova

try:
    import openpyxl
except ImportError:
    openpyxl = None


class BookTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.dir.name, "売上.xlsx")

    def tearDown(self):
        self.dir.cleanup()

    def save_sales(self):
        with tova.Book.create(self.path) as book:
            book.sheet("売上")
            book.put("A1=支店 B1=売上高 A2=東京 B2=1,234,500 A3=大阪 B3=99 B4=\"=SUM(B2:B3)\"")
            book.put({"C1": "say \"hi\"", "D1": "2024/3/5"})
            book.save()

    def test_saved_book_reads_back_here_and_in_openpyxl(self):
        self.save_sales()
        with tova.Book.read(self.path) as book:
            self.assertEqual(book.sheet_names, ["売上"])
            book.select(0)
            self.assertEqual(book.get("A2"), tova.Cell("東京", "CHARACTER"))
            self.assertEqual(book.get("B2"), tova.Cell("1234500", "INTEGER"))
            self.assertEqual(book.get("B4").value, "1234599")
            self.assertEqual(book.get("C1").value, 'say "hi"')
            self.assertEqual(book.get_formatted("D1", date_code=335), "令和6年3月5日")
            self.assertEqual(book.get_formatted("B2", number_code=107), "1,234,500")
        if openpyxl is None:
            self.skipTest("openpyxl is missing")
        sheet = openpyxl.load_workbook(self.path)["売上"]
        self.assertEqual([sheet["A1"].value, sheet["B2"].value, sheet["C1"].value], ["支店", 1234500, 'say "hi"'])

    def test_a_template_fills_a_new_book_and_stays_as_it_was(self):
        self.save_sales()
        copy = os.path.join(self.dir.name, "copy.xlsx")
        with tova.Book.template(self.path, copy) as book:
            book.select(0)
            book.put("E5=added")
            book.save()
        with tova.Book.read(copy) as book:
            book.select(0)
            self.assertEqual((book.get("A2").value, book.get("E5").value), ("東京", "added"))
        with tova.Book.read(self.path) as book:
            book.select(0)
            with self.assertRaises(tova.TovaError) as caught:
                book.get("E5")
            self.assertEqual(caught.exception.code, -902)

    def test_search_finds_a_cell_and_reads_from_it(self):
        self.save_sales()
        with tova.Book.read(self.path) as book:
            found = book.search("売上高", sheet="売上", count=3)
            self.assertEqual(found, tova.Found(0, 0, 1, ["売上高", "1234500", "99"]))
            self.assertEqual(book.search("東京", down=False, count=2).values, ["東京", "1234500"])
            self.assertIsNone(book.search("名古屋"))

    def test_failures_raise_with_the_librarys_code_and_message(self):
        with self.assertRaises(tova.TovaError) as caught:
            tova.Book.read(os.path.join(self.dir.name, "missing.xlsx"))
        self.assertEqual(caught.exception.code, -101)
        self.assertTrue(caught.exception.message.startswith("TOVA-"), caught.exception.message)
        with tova.Book.create(self.path) as book:
            book.sheet("Data")
            with self.assertRaises(tova.TovaError) as caught:
                book.put("A1.NO_SUCH_WORD=1")
            self.assertEqual(caught.exception.code, -3)
            self.assertEqual(caught.exception.message, 'TOVA-02200 サポート外のキーワードです("NO_SUCH_WORD")。')

    def test_a_quote_in_a_name_is_refused_before_the_library(self):
        with self.assertRaises(ValueError):
            tova.Book.read('a" MODE=CREATE BOOK="b.xlsx')
        with tova.Book.create(self.path) as book:
            with self.assertRaises(ValueError):
                book.sheet('x" MODE=TEMPLATE TEMPLATE="y')

    def test_leaving_the_block_releases_the_book(self):
        with tova.Book.create(self.path) as book:
            book.sheet("Data")
        with self.assertRaises(tova.TovaError) as caught:
            book.put("A1=1")
        self.assertEqual(caught.exception.code, -3)
        self.assertFalse(os.path.exists(self.path))


if __name__ == "__main__":
    unittest.main()
