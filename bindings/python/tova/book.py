"""A book of the main library, tova_api, working in UTF-8."""
import ctypes
from collections import namedtuple

from ._native import declare, library, quoted
from .errors import TovaError

XLS_BOOK_SIZE = 108824
TEXT_SIZE = 98302  # the largest text a cell hands back, with its NUL

Cell = namedtuple("Cell", "value type")
Found = namedtuple("Found", "sheet row column values")  # zero-based position, the cells read from it


class _Search(ctypes.Structure):
    _fields_ = [
        ("mode", ctypes.c_int32),
        ("remaining", ctypes.c_int32),
        ("sheet_name", ctypes.c_char * 94),
        ("range", ctypes.c_char * 34),
        ("direction", ctypes.c_int32),
        ("count", ctypes.c_int32),
        ("sheet", ctypes.c_int32),
        ("row", ctypes.c_int32),
        ("column", ctypes.c_int32),
    ]


_NOT_FOUND = -801


class _Calls:
    """The exports used here, declared once."""

    def __init__(self):
        lib = library("tova_api")
        p, text, i = ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int
        self.open_book = declare(lib, "TOVA_open_book", i, p, text)
        self.close_book = declare(lib, "TOVA_close_book", i, p, text)
        self.free_book = declare(lib, "TOVA_free_book", i, p)
        self.open_sheet = declare(lib, "TOVA_open_sheet", i, p, text)
        self.open_sheet2 = declare(lib, "TOVA_open_sheet2", i, p, i)
        self.sheet_num = declare(lib, "TOVA_sheet_num", i, p)
        self.sheet_name = declare(lib, "TOVA_sheet_name", i, p, i, p)
        self.put_values = declare(lib, "TOVA_put_values", i, p, text)
        self.get_cell = declare(lib, "TOVA_get_cell", i, p, text, p, i, p, i)
        self.get_format_cell = declare(lib, "TOVA_get_format_cell", i, p, text, p, i, i, i, i)
        self.search = declare(lib, "TOVA_search", i, p, ctypes.POINTER(_Search), text, ctypes.POINTER(ctypes.c_char_p))
        self.error_code = declare(lib, "TOVA_error_code", i, p)
        self.error_mesg = declare(lib, "TOVA_error_mesg", p, p)


_calls = None


def _api():
    global _calls
    if _calls is None:
        _calls = _Calls()
    return _calls


def _text(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:  # a record without a book reports in Shift-JIS
        return raw.decode("cp932", errors="replace")


class Book:
    """One XLS_BOOK record. Open it with ``Book.create``, ``Book.read`` or
    ``Book.template``; use it in a ``with`` block, which releases it."""

    def __init__(self, arguments):
        self._record = ctypes.create_string_buffer(XLS_BOOK_SIZE)
        try:
            self._call(_api().open_book, arguments.encode("utf-8"))
        except TovaError:
            self.close()
            raise

    @classmethod
    def create(cls, path=None, *, environment=True):
        """A new empty book, saved as ``path`` (default Book1.xlsx in the current directory).
        ``environment=False`` keeps ``$NAME`` values from reading the process environment."""
        return cls(_arguments("MODE=CREATE", path, environment))

    @classmethod
    def read(cls, path):
        """An .xlsx, .xlsm or .xls workbook to read."""
        return cls(f"CHARSET=UTF8 MODE=READ BOOK={quoted(path)}")

    @classmethod
    def template(cls, template, path=None):
        """A new book built on a template package, saved as ``path``."""
        return cls(_arguments(f"MODE=CREATE TEMPLATE={quoted(template)}", path, True))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        """Releases the book without saving; harmless twice."""
        _api().free_book(self._record)

    def save(self):
        """Writes the package and releases the book."""
        self._call(_api().close_book, b"SAVE")

    def sheet(self, name):
        """Makes the sheet of that name current, adding it when the book has none of that name."""
        self._call(_api().open_sheet, f"SHEET_NAME={quoted(name)}".encode("utf-8"))

    def select(self, index):
        """Makes the sheet of that zero-based index current."""
        self._call(_api().open_sheet2, index)

    @property
    def sheet_names(self):
        count = self._call(_api().sheet_num)
        names = []
        for index in range(count):
            name = ctypes.create_string_buffer(94)
            self._call(_api().sheet_name, index, name)
            names.append(_text(name.value))
        return names

    def put(self, statements):
        """Runs a statement list ("A1=10 B1.FONT.SIZE=14"), or puts each value of a
        mapping of references to values, as text in double quotes."""
        if not isinstance(statements, str):
            statements = " ".join(f'{key}="{_quoted_value(value)}"' for key, value in statements.items())
        self._call(_api().put_values, statements.encode("utf-8"))

    def get(self, reference):
        """The value text and type name of a cell of the current sheet."""
        value = ctypes.create_string_buffer(TEXT_SIZE)
        kind = ctypes.create_string_buffer(TEXT_SIZE)
        self._call(_api().get_cell, reference.encode("utf-8"), value, TEXT_SIZE, kind, TEXT_SIZE)
        return Cell(_text(value.value), _text(kind.value))

    def get_formatted(self, reference, date_code=0, number_code=0, decimals=0):
        """A cell as written by the display codes (335: 令和5年3月5日, 107: 1,234,567, ...)."""
        value = ctypes.create_string_buffer(TEXT_SIZE)
        self._call(_api().get_format_cell, reference.encode("utf-8"), value, TEXT_SIZE, date_code, number_code,
                   decimals)
        return _text(value.value)

    def search(self, text, *, sheet="", cells="", count=1, down=True, ignore_case=False):
        """The first cell whose value text is ``text`` (on ``sheet``, within the range
        ``cells``) and ``count`` cells read from it, down or along; None when no cell holds it."""
        search = _Search(mode=1 if ignore_case else 0, remaining=0, sheet_name=sheet.encode("utf-8"),
                         range=cells.encode("utf-8"), direction=1 if down else 0, count=count)
        buffers = [ctypes.create_string_buffer(TEXT_SIZE) for _ in range(count)]
        values = (ctypes.c_char_p * count)(*[ctypes.cast(b, ctypes.c_char_p) for b in buffers])
        rc = _api().search(self._record, ctypes.byref(search), text.encode("utf-8"), values)
        if rc == _NOT_FOUND:
            return None
        self._check(rc)
        return Found(search.sheet, search.row, search.column, [_text(b.value) for b in buffers])

    def _call(self, function, *args):
        return self._check(function(self._record, *args))

    def _check(self, rc):
        if rc < 0:
            raise TovaError(rc, _text(ctypes.string_at(_api().error_mesg(self._record))))
        return rc


def _arguments(opening, path, environment):
    arguments = f"CHARSET=UTF8 {opening}"
    if path is not None:
        arguments += f" BOOK={quoted(path)}"
    if not environment:
        arguments += " ENVIRONMENT=OFF"
    return arguments


def _quoted_value(value):
    return str(value).replace('"', '""')
