// CSV and TSV: data files loaded into the sheet from the statement's target.
#include "kernel/failure.hpp"
#include "load/data_source.hpp"
#include "platform/encoding.hpp"
#include "property/appliers.hpp"
#include "property/put_statements.hpp"

namespace tova::property {
namespace {

constexpr size_t kMaxPathBytes = 256;

int load_data_file(StatementContext& s) {
    std::string path = s.value.utf8();
    if (path.size() > kMaxPathBytes) return fail(s.book, kTooLong, Msg::FileNameTooLong);
    load::DataSourceRequest request;
    request.path = path;
    // kTsv gets a tab separator; every other code the table sends here, that is CSV, gets a comma.
    request.separator = s.code == stmt::kTsv ? load::kTab : load::kComma;
    request.euc_jp_possible = s.value.charset() == enc::kEucJp;
    request.run_statements = put_values;
    return load::tob_load_datasource(s.book, s.sheet, request, load::datasource_target(s.rect));
}

// One entry covers every code from kCsv to kTsv with the same applier, which picks the separator
// from the code.
constexpr ApplierEntry kLoadAppliers[] = {
    {stmt::kCsv, stmt::kTsv, load_data_file},
};

}  // namespace

std::span<const ApplierEntry> load_appliers() { return kLoadAppliers; }

}  // namespace tova::property
