#include "editor/sectionText.h"

#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"
#include "platform/asciiText.h"

#include <QFile>
#include <QFileInfo>

QString FileTitle(const std::string& fileName)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).completeBaseName();
}

std::string SectionTitle(const TVRNKItemBase& section, const TVRNKDictionary* dictionary)
{
    const std::string id = section.GetValue("inv_name");
    if (id.empty() || !dictionary)
        return {};
    std::string text = dictionary->GetText(id);
    return text == section.Name() ? std::string() : text;
}

std::string SectionCaption(const TVRNKItemBase& section, const TVRNKDictionary* dictionary)
{
    const std::string title = SectionTitle(section, dictionary);
    return title.empty() ? section.Name() : title + " (" + section.Name() + ")";
}

std::vector<std::string> ListNames(std::string_view value)
{
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= value.size()) {
        size_t comma = value.find(',', from);
        if (comma == std::string_view::npos)
            comma = value.size();
        std::string name = Trim(value.substr(from, comma - from));
        if (!name.empty())
            names.push_back(std::move(name));
        from = comma + 1;
    }
    return names;
}
