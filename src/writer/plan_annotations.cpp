// Comments, tables and form controls numbered for the save: parts run over
// the sheets in package order, and within a sheet in the book's order.
#include "writer/plan.hpp"

#include <algorithm>

#include "writer/annotation_parts.hpp"

namespace tova::writer {
namespace {

// Each sheet's VML drawing reserves whole blocks of this many shape ids, and the blocks come from
// one counter that runs over all the sheets.
constexpr int32_t kShapesPerBlock = 1024;

// Returns the indexes, in book order, of the objects whose sheet equals `sheet`, or an empty
// vector when none are on it.
template <class Object>
std::vector<int32_t> objects_on(const std::vector<Object>& objects, int32_t sheet) {
    std::vector<int32_t> found;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].sheet == sheet) found.push_back(static_cast<int32_t>(i));
    return found;
}

// Controls of a kind the writers know; no other kind is made.
std::vector<int32_t> controls_on(const std::vector<model::Control>& controls, int32_t sheet) {
    std::vector<int32_t> found = objects_on(controls, sheet);
    // Unknown kinds are removed after the scan, so the indexes that remain stay in book order.
    std::erase_if(found, [&](int32_t i) { return control_kind(controls[i].kind) == nullptr; });
    return found;
}

}  // namespace

// Fills plan.annotations and each sheet's annotation relationship ids, then totals the counts into
// plan.listing. It needs plan.sheets in package order and each sheet's printer settings,
// background and drawing ids already set.
void number_annotations(const model::Workbook& book, Plan& plan) {
    AnnotationNumbering& numbering = plan.annotations;
    // A table or control on no planned sheet, and a control of an unknown kind, keeps number 0.
    numbering.table_numbers.assign(book.tables.size(), 0);
    numbering.control_numbers.assign(book.controls.size(), 0);
    int32_t comment_parts = 0, vml_parts = 0, tables = 0, controls = 0;
    int32_t next_block = 1;
    for (SheetPlan& sheet : plan.sheets) {
        AnnotationNumbering::SheetObjects objects{.comments = objects_on(book.comments, sheet.index),
                                                  .tables = objects_on(book.tables, sheet.index),
                                                  .controls = controls_on(book.controls, sheet.index)};
        SheetRelationships& ids = sheet.relationships;
        // This sheet's annotation ids start after the largest id given so far. For example, ids 1,
        // 0 and 2 start them at 3.
        int32_t next_id = std::max({ids.printer_settings_id, ids.background_id, ids.drawing_id}) + 1;
        if (!objects.comments.empty()) {
            objects.comments_part = ++comment_parts;
            ids.comments_id = next_id++;
        }
        // Comments and controls share one VML part, so a sheet that has only controls still gets
        // one.
        if (!objects.comments.empty() || !objects.controls.empty()) {
            objects.vml_part = ++vml_parts;
            ids.vml_id = next_id++;
            const size_t shapes = objects.comments.size() + objects.controls.size();
            objects.first_shape_block = next_block;
            // This is integer division plus one, so 1023 shapes take one block and 1024 shapes
            // take two.
            objects.shape_blocks = static_cast<int32_t>(shapes / kShapesPerBlock) + 1;
            // The next sheet's shapes start after this sheet's blocks. For example, a first sheet
            // with two blocks starts the second sheet at block 3.
            next_block += objects.shape_blocks;
        }
        // Table and control numbers count over the whole book, while ids count within the sheet.
        // Pushing ids here keeps table_ids in step with objects.tables, index for index.
        for (int32_t table : objects.tables) {
            numbering.table_numbers[table] = ++tables;
            ids.table_ids.push_back(next_id++);
        }
        for (int32_t control : objects.controls) {
            numbering.control_numbers[control] = ++controls;
            ids.control_ids.push_back(next_id++);
        }
        // numbering.sheets is filled in the order of plan.sheets, which is how the relationships
        // writer indexes it.
        numbering.sheets.push_back(std::move(objects));
    }
    plan.listing.comment_sheets = comment_parts;
    plan.listing.vml_drawings = vml_parts;
    plan.listing.tables = tables;
    plan.listing.controls = controls;
}

}  // namespace tova::writer
