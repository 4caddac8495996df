"""Finding and loading the shared libraries, once each."""
import ctypes
import ctypes.util
import os

_loaded = {}


def library(name):
    """The loaded lib<name>.so: from TOVA_LIBRARY_DIR when it is set, else where the system finds it."""
    if name not in _loaded:
        directory = os.environ.get("TOVA_LIBRARY_DIR")
        if directory:
            path = os.path.join(directory, f"lib{name}.so.2")
        else:
            path = ctypes.util.find_library(name) or f"lib{name}.so.2"
        _loaded[name] = ctypes.CDLL(path)
    return _loaded[name]


def declare(lib, name, restype, *argtypes):
    function = getattr(lib, name)
    function.restype = restype
    function.argtypes = argtypes
    return function


def quoted(value):
    """A file or sheet name as an argument list takes it: between double quotes,
    which it cannot hold itself (the rest would be read as more arguments)."""
    text = os.fspath(value)
    if '"' in text:
        raise ValueError(f"an argument list cannot hold a double quote in a name: {text!r}")
    return f'"{text}"'
