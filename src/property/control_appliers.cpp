// Form controls: CONTROL puts one on every cell of its target, made from the
// book's control template, which the statements without a target change
// beforehand; CONTROL.CHECKED checks the boxes of its cells.
#include <cmath>
#include <limits>

#include "book/work_area.hpp"
#include "property/applier_support.hpp"
#include "property/statement_table.hpp"

namespace tova::property {
namespace {

int apply_control(StatementContext& c) {
    auto kind = vocab::lookup(vocab::Vocab::ControlKind, c.value.sjis());
    if (!kind) return refuse(c, kBadArgument, Msg::BadControl);
    if (int rc = check_object_count(c.book, c.rect, c.shown_target)) return rc;
    WorkArea& area = *work_area(c.book);
    for (int32_t row = c.rect.first_row; row <= c.rect.last_row; ++row) {
        for (int32_t column = c.rect.first_column; column <= c.rect.last_column; ++column) {
            model::Control control = area.control_template;
            control.kind = *kind;
            control.sheet = c.sheet;
            control.row = row;
            control.column = column;
            area.book.controls.push_back(std::move(control));
        }
    }
    return 0;
}

// A number of the template; sizes must be at least a pixel.
int read_number(StatementContext& c, double lowest, double& out) {
    auto number = number_of(c.value.sjis());
    if (!number || *number < lowest || *number > std::numeric_limits<int32_t>::max())
        return refuse(c, kBadArgument, Msg::BadControl);
    out = *number;
    return 0;
}

int read_integer_field(StatementContext& c, double lowest, int32_t& out) {
    double number;
    if (int rc = read_number(c, lowest, number)) return rc;
    out = static_cast<int32_t>(std::trunc(number));
    return 0;
}

int set_template(StatementContext& c, model::Control& t) {
    switch (c.code) {
        case stmt::kControlWidth: return read_integer_field(c, 1, t.width);
        case stmt::kControlHeight: return read_integer_field(c, 1, t.height);
        case stmt::kControlDegree: return read_integer_field(c, std::numeric_limits<int32_t>::min(), t.rotation);
        case stmt::kControlOffsetX: return read_number(c, 0, t.offset_x);
        case stmt::kControlOffsetY: return read_number(c, 0, t.offset_y);
        case stmt::kControlText: t.text = c.value.utf8(); return 0;
        case stmt::kControl3d: t.three_d = vocab::yes_no(c.value.sjis()).value_or(false); return 0;
        default: {
            bool yes = false;
            if (int rc = read_yes_no(c, yes)) return rc;
            if (yes) t = model::Control{};
            return 0;
        }
    }
}

// The template changes only when the statement succeeds.
int apply_control_template(StatementContext& c) {
    model::Control& template_control = work_area(c.book)->control_template;
    model::Control changed = template_control;
    if (int rc = set_template(c, changed)) return rc;
    template_control = std::move(changed);
    return 0;
}

// Check boxes and option buttons of the target's cells are checked by a yes, cleared by anything else.
int apply_checked(StatementContext& c) {
    const bool checked = vocab::yes_no(c.value.sjis()).value_or(false);
    for (model::Control& control : work_area(c.book)->book.controls) {
        if (control.sheet != c.sheet || control.row < c.rect.first_row || control.row > c.rect.last_row ||
            control.column < c.rect.first_column || control.column > c.rect.last_column)
            continue;
        if (control.kind == model::kCheckBox || control.kind == model::kOptionButton) control.checked = checked;
    }
    return 0;
}

constexpr ApplierEntry kControlAppliers[] = {
    {stmt::kControl, stmt::kControl, apply_control},
    {stmt::kControlWidth, stmt::kControlText, apply_control_template},
    {stmt::kControlChecked, stmt::kControlChecked, apply_checked},
    {stmt::kControl3d, stmt::kControlReset, apply_control_template},
};

}  // namespace

std::span<const ApplierEntry> control_appliers() { return kControlAppliers; }

}  // namespace tova::property
