// A text picture of a loaded container: every section in the container's
// order with everything a load fills in, and every own value with its line,
// comment and flags. Two loads that give the same picture built the same model.
#pragma once

#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

namespace vrnk_test {

inline std::string ClassNameOf(const TVRNKItemBase& s)
{
    const char* mangled = typeid(s).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

// Paths are written relative to `root` so that the picture does not depend on
// where the folder lies.
inline void DumpContainer(const TVrnkContainer& c, std::string_view root, std::ostream& out)
{
    auto rel = [&](const std::string& path) {
        return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
    };
    // A parent is named with its position, since several sections may share a name.
    std::unordered_map<const TVRNKItemBase*, int> index;
    for (int i = 0; i < c.ItemCount(); ++i)
        index[c.GetItem(i)] = i;
    for (int i = 0; i < c.ItemCount(); ++i) {
        const TVRNKItemBase& s = *c.GetItem(i);
        out << '#' << i << " [" << s.Name() << "] " << rel(s.FileName) << ':' << s.HeaderLine() << " type "
            << ClassNameOf(s) << " kind " << int(s.Kind) << '/' << int(s.GetKind()) << " class '" << s.SectionClass
            << "'/'" << s.GetSectionClass() << "' parents '" << s.ParentsText << "' ->";
        for (int p = 0; p < s.ParentCount(); ++p) {
            auto it = index.find(s.GetParent(p));
            out << ' ' << (it == index.end() ? -1 : it->second);
        }
        out << (s.HasHeirs ? " heirs" : "") << (s.Checked ? " checked" : "") << (s.IsModified() ? " modified" : "")
            << " deleted " << s.DeletedCount() << '\n';
        for (int v = 0; v < s.ValueCount(); ++v) {
            const TValueData& d = s.ValueDataAt(v);
            out << "  " << s.GetValueName(v) << " = '" << d.Value() << "' was '" << d.OriginalValue() << "' ; '"
                << d.Comment() << "' line " << d.LineNo << (d.Modified ? " modified" : "")
                << (d.HasEquals ? " =" : "") << (d.IsUser ? " user" : "") << '\n';
        }
    }
}

}  // namespace vrnk_test
