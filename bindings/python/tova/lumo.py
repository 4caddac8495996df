"""The simple library, lumo_api: one book for the whole process, texts in Shift-JIS.

Open it with ``open_book()``, ``open_template(path)`` or ``read_book(path)``;
each returns a ``LumoBook`` to use in a ``with`` block, which discards the
book unless it was saved. Opening again releases the book opened before, and
a ``LumoBook`` of a released book refuses every call.
"""
import ctypes

from ._native import declare, library, quoted
from .errors import TovaError

ENCODING = "cp932"
_MESSAGE_SIZE = 6001
_VALUE_SIZE = 98302
_NOT_OPEN = -3


class _Calls:
    def __init__(self):
        lib = library("lumo_api")
        text, i, out = ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p
        self.open_book = declare(lib, "open_book", i)
        self.open_template = declare(lib, "open_template", i, text)
        self.read_book = declare(lib, "read_book", i, text)
        self.open_sheet = declare(lib, "open_sheet", i, text)
        self.open_sheet2 = declare(lib, "open_sheet2", i, i)
        self.sheet_name = declare(lib, "sheet_name", i, out, i)
        self.sheet_num = declare(lib, "sheet_num", i)
        self.row_num = declare(lib, "row_num", i)
        self.column_num = declare(lib, "column_num", i, i)
        self.put_values = declare(lib, "put_values", i, text)
        self.get_cell = declare(lib, "get_cell", i, text, out, i)
        self.get_format_cell = declare(lib, "get_format_cell", i, text, out, i)
        self.save_book = declare(lib, "save_book", i)
        self.scrap_book = declare(lib, "scrap_book", i)
        self.cell_name = declare(lib, "cell_name", i, out, i, i)
        self.cell_range = declare(lib, "cell_range", i, out, i, i, i, i)
        self.error_code = declare(lib, "error_code", i)
        self.error_mesg = declare(lib, "error_mesg", i, out)


_calls = None
_generation = 0  # counts the openings, so a LumoBook knows whether it is still the open one


def _api():
    global _calls
    if _calls is None:
        _calls = _Calls()
    return _calls


def _checked(rc):
    if rc < 0:
        raise TovaError(rc, _message())
    return rc


def _open(function, *args):
    global _generation
    _generation += 1
    _checked(function(*args))
    return LumoBook(_generation)


def _name(path):
    return str(path).encode(ENCODING)


def open_book():
    """A new empty book; saving writes Book1.xlsx in the current directory."""
    return _open(_api().open_book)


def open_template(path):
    """A new book built on a template package; saving writes Book1.xlsx in the current directory."""
    return _open(_api().open_template, _name(path))


def read_book(path):
    """An .xlsx, .xlsm or .xls workbook; saving an .xlsx or .xlsm writes it back."""
    return _open(_api().read_book, _name(path))


def cell_name(row, column):
    """The A1 reference of a one-based row and column."""
    name = ctypes.create_string_buffer(11)
    if _api().cell_name(name, row, column) != 0:
        raise TovaError(-1, f"no cell at row {row}, column {column}")
    return name.value.decode(ENCODING)


def cell_range(first_row, first_column, last_row, last_column):
    """The A1:B2 reference of one-based corners."""
    text = ctypes.create_string_buffer(23)
    if _api().cell_range(text, first_row, first_column, last_row, last_column) != 0:
        raise TovaError(-1, f"no range from ({first_row}, {first_column}) to ({last_row}, {last_column})")
    return text.value.decode(ENCODING)


def last_error():
    """The code and message the last call left: the main library's own, also where
    open_template and read_book returned a folded -1."""
    return _api().error_code(), _message()


def _message():
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    _api().error_mesg(message)
    return message.value.decode(ENCODING, errors="replace")


class LumoBook:
    """The process's one lumo book, while it is open."""

    def __init__(self, generation):
        self._generation = generation
        self._open = True

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self._current():
            self.scrap()
        return False

    def sheet(self, name):
        self._call(_api().open_sheet, f"SHEET_NAME={quoted(name)}".encode(ENCODING))

    def select(self, index):
        self._call(_api().open_sheet2, index)

    @property
    def sheet_names(self):
        names = []
        for index in range(self._call(_api().sheet_num)):
            name = ctypes.create_string_buffer(94)
            self._call(_api().sheet_name, name, index)
            names.append(name.value.decode(ENCODING))
        return names

    @property
    def row_count(self):
        """Rows in use on the current sheet."""
        return self._call(_api().row_num)

    def column_count(self, row):
        """The one-based column of the last used cell of a zero-based row."""
        return self._call(_api().column_num, row)

    def put(self, statements):
        self._call(_api().put_values, statements.encode(ENCODING))

    def get(self, reference):
        """The value text of a cell of the current sheet."""
        value = ctypes.create_string_buffer(_VALUE_SIZE)
        self._call(_api().get_cell, reference.encode(ENCODING), value, _VALUE_SIZE)
        return value.value.decode(ENCODING)

    def get_formatted(self, reference):
        """A cell as shown: dates as 2024年3月5日, numbers as a yen amount with two decimals."""
        value = ctypes.create_string_buffer(_VALUE_SIZE)
        self._call(_api().get_format_cell, reference.encode(ENCODING), value, _VALUE_SIZE)
        return value.value.decode(ENCODING)

    def search(self, text):
        """The (sheet, A1 reference) of the first cell whose value text is ``text``,
        sheets in order, rows top to bottom, columns left to right; None when none is.
        The current sheet is left at the sheet of the cell found."""
        for sheet in range(self._call(_api().sheet_num)):
            self.select(sheet)
            for row in range(self.row_count):
                for column in range(self.column_count(row)):
                    reference = cell_name(row + 1, column + 1)
                    if self.get(reference) == text:
                        return sheet, reference
        return None

    def save(self):
        """Writes the book (see the opening functions for where) and releases it."""
        self._call(_api().save_book)
        self._open = False

    def scrap(self):
        """Releases the book without saving."""
        self._call(_api().scrap_book)
        self._open = False

    def _current(self):
        return self._open and self._generation == _generation

    def _call(self, function, *args):
        if not self._current():
            raise TovaError(_NOT_OPEN, "this lumo book was saved, discarded or replaced by a later opening")
        return _checked(function(*args))
