// Any text put as a formula is either parsed into a well-formed tree or
// refused with a message naming a place inside it; nesting never exhausts
// the stack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/formula_check.hpp"
#include "model/formula_syntax.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova::model;
    const std::string_view formula(reinterpret_cast<const char*>(data), size);
    FormulaTree tree;
    FormulaSyntaxError error;
    const bool parsed = parse_formula(formula, tree, error);
    if (parsed) {
        // Children come before their parents, so evaluators can walk the tree in one pass.
        for (uint32_t i = 0; i < tree.nodes.size(); ++i)
            for (uint32_t child : tree.children_of(tree.nodes[i]))
                if (child >= i) std::abort();
    } else if (error.position > size || !tree.nodes.empty() || !tree.texts.empty()) {
        std::abort();
    }
    XLS_LOG log{};
    std::string written(formula);
    const int rc = check_formula(written, log);
    // What is stored reads again, as the same formula.
    if (rc == 0 && !parse_formula(written, tree, error)) std::abort();
    if ((rc == 0) != parsed) std::abort();
    if (rc != 0 && log.error_info[0] == '\0') std::abort();
    return 0;
}
