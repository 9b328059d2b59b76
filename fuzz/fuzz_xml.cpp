// The tolerant XML layer: a parse that may be stopped part way, the offsets it
// promises checked, every element written back out.
#include "FuzzCommon.h"

#include "platform/xmlDocument.h"

#include <vector>

namespace {
void Check(const TXmlNode* node, size_t size, int depth)
{
    if (node->IsElement() && (node->Start() > node->End() || node->End() > size))
        __builtin_trap();
    if (depth > 64)
        return;  // the writer below is checked on the top levels; the walk must not be what overflows
    for (const TXmlNode* child : node->Nodes())
        Check(child, size, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);
    const size_t stopAfter = size ? data[0] : 0;
    size_t seen = 0;
    TXmlDocument xml;
    const TXmlParseResult result = xml.Parse(text, [&](TXmlNode&) {
        return ++seen == stopAfter ? TXmlNext::Stop : TXmlNext::Continue;
    });
    if (result.Offset > size)
        __builtin_trap();
    for (const TXmlNode* node : xml.Nodes()) {
        Check(node, size, 0);
        node->WriteToString();
    }
    TXmlDocument again;
    again.Parse(text);
    return 0;
}
