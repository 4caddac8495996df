// The message catalogue. Every failure the caller sees is one of these texts,
// formatted with its values; the texts are kept in Shift-JIS because that is
// what log.error_info holds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace tova {

enum class Msg : int {
    OutOfMemory,
    FileNameTooLong,
    BookNotOpen,
    MissingArgument,
    DataSourceOpen,
    UnsupportedFile,
    VersionMismatch,
    BookSizeMismatch,
    RangeNotAllowed,
    RangeRequired,
    RangeTooLarge,
    UnsupportedKeyword,
    UnsupportedOperator,
    FormulaOperator,
    UnsupportedFunction,
    TemplateKeyword,
    TemplateAddSheet,
    KeywordTooLong,
    TooManyDots,
    BadCell,
    BadRange,
    BadNumber,
    BadEquals,
    UnbalancedParentheses,
    BadVariableName,
    UnclosedQuote,
    MissingValue,
    FormulaSyntax,
    BadTab,
    BadFormat,
    BadValidation,
    BadZoom,
    BadDirection,
    BadIndent,
    TooManyFormats,
    BadSheetName,
    DuplicateSheetName,
    NoTemplateSheetName,
    BadSheetIndex,
    NoSheet,
    RowAlreadyWritten,
    RowOutOfSheet,
    TextNotFound,
    CellHasNoValue,
    BadColor,
    BadOffset,
    BadFont,
    BadAlign,
    BadFill,
    BadPattern,
    BadBorder,
    BadGradation,
    AlreadyMerged,
    BadImage,
    BadGraph,
    TooManySeries,
    TooManyDataPoints,
    BadMargin,
    BadPaper,
    BadPrintTitleRow,
    BadPrintTitleColumn,
    BadFrozenSplit,
    BadPrintPageFit,
    BadBackground,
    BadThumbnail,
    BadAutoshape,
    NoAutoshapeBefore,
    BadAutoshapeLine,
    BadAutoshapeArrow,
    BadAutoshapeShadow,
    BadAdjust,
    NoSparklineBefore,
    BadSparkline,
    BadControl,
    NoTableFormatBefore,
    TableFormatOverlap,
    TableFormatFormulaInHeader,
    BadConditional,
    IncompleteConditional,
    BadName,
    DuplicateName,
    BadPrintArea,
    BadOutline,
    BadCellType,
    VariableUnavailable,
    TemplateSheetUnavailable,
    CountLimit,
    BufferOverflow,
    FileOpen,
    ExcelFileOpen,
    ImageFileOpen,
    OutputFileOpen,
    XlsRead,
    FileWrite,
    ExcelFileWrite,
    TempFileWrite,
    ImageUnsupported,
    CircularReference,
    TooFewArguments,
    TooManyArguments,
    TemplateFormulaCell,
    InternalError,
    SavingForRecalc,
    InfoTooLong,
    Count_
};

// One value quoted into a message: a text already in Shift-JIS, or a number.
using MsgArg = std::variant<std::string_view, long long>;

// The catalogue text of a message, in Shift-JIS.
const std::string& message_text(Msg id);

// The catalogue text in UTF-8, as written in the source (for tests and tools).
std::string_view message_text_utf8(Msg id);

// The catalogue text of Msg::OutOfMemory in Shift-JIS, ready without the
// catalogue: reporting exhaustion must not need memory (a test holds the two equal).
constexpr std::string_view kOutOfMemorySjis =
    "TOVA-00002 \x83\x81\x83\x82\x83\x8A\x95s\x91\xAB\x82\xC5\x82\xB7\x81" "B\x8F\x88\x97\x9D\x82\xF0\x92\x86\x92"
    "f\x82\xB5\x82\xDC\x82\xB7\x81" "B";

// Formats a message: each "%s" takes the next text, each "%d" the next number,
// "%%" is a percent sign. Missing values format as empty.
std::string format_message(Msg id, std::initializer_list<MsgArg> args);

}  // namespace tova
