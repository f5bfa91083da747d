// Documents on different threads at once: they share the process-wide node,
// attribute and string heaps, which lock themselves.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "litexml/xml.h"
#include "xml_test_tree.h"

namespace {

TEST(XmlThreads, DocumentsOnSeveralThreadsShareTheHeaps) {
    const int kThreads = 4;
    std::vector<std::string> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &results] {
            std::string expected;
            for (int round = 0; round < 20; ++round) {
                CXML doc(nullptr, 936);
                HXMLNODE hRoot = doc.GetRootElement();
                for (int i = 0; i < 50; ++i) {
                    HXMLNODE h = doc.AddChild(hRoot, "Item", XMLNODE_EMPTY, XMLADD_NOFIND);
                    doc.SetAttribute(h, "t", std::to_string(t).c_str());
                    doc.SetAttribute(h, "long", "a value of more than sixteen bytes");
                }
                int nNeed = 0;
                doc.SaveToBuffer(nullptr, 0, &nNeed, 936, 936);
                std::string out(static_cast<size_t>(nNeed), '\0');
                int nLength = 0;
                doc.SaveToBuffer(out.data(), nNeed, &nLength, 936, 936);
                CXML back(nullptr, 936);
                if (!back.LoadFromBuffer(out.data(), nLength, 936)) return;
                std::string dump = XmlDump(back);
                if (round == 0) expected = dump;
                if (dump != expected) return;
            }
            results[static_cast<size_t>(t)] = expected;
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_NE(results[static_cast<size_t>(t)].find("@t=[" + std::to_string(t) + "]"),
                  std::string::npos);
    }
}

}  // namespace
