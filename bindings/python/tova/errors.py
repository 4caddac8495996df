"""The one exception of the package."""


class TovaError(Exception):
    """A call that returned a negative code; ``code`` and ``message`` are the library's."""

    def __init__(self, code, message):
        super().__init__(f"{message} (code {code})" if message else f"code {code}")
        self.code = code
        self.message = message
