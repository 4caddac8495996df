// What a part writer writes, captured through a memory file, and the plan a
// save of a test book would make.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "book/work_area.hpp"
#include "platform/mfile.hpp"
#include "writer/plan.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {

inline std::string rendered(const std::function<void(XmlOut&)>& write) {
    const std::string name = "writer-test/part.xml";
    {
        XmlOut out;
        EXPECT_EQ(out.open(PartTarget{}, name), kOk);
        write(out);
        EXPECT_EQ(out.close(), kOk);
    }
    const mem::MFILE* file = mem::mfind(name);
    if (file == nullptr) return "<missing " + name + ">";
    std::string text(file->data.data(), file->size);
    mem::mremove(name);
    return text;
}

// The plan of saving the book now; the time is the epoch.
inline Plan plan_of(XLS_BOOK& book) {
    Plan plan;
    plan_save(work_area(book)->book, save_settings(book, 0), {}, plan);
    return plan;
}

// A part writer's text for the book as it stands.
template <class PartWriter>
std::string part_text(XLS_BOOK& book, PartWriter write) {
    const Plan plan = plan_of(book);
    return rendered([&](XmlOut& out) { write(out, work_area(book)->book, plan); });
}

}  // namespace tova::writer
