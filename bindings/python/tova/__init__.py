"""Spreadsheet workbooks from Python, over the C libraries tova_api and lumo_api.

``tova.Book`` drives the main library with a book of its own (texts are
UTF-8); ``tova.lumo`` drives the simple library and its one book of the
process (texts are Shift-JIS inside, ``str`` here). Failures raise
``tova.TovaError`` carrying the library's code and message.
"""
from .book import Book, Cell, Found
from .errors import TovaError
from . import lumo

__all__ = ["Book", "Cell", "Found", "TovaError", "lumo"]
