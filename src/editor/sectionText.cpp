/*
 * Turns a section into display text: a title looked up in the string table by its inv_name value,
 * and a caption that combines the title and the section name; a file name is cut down to its base
 * name.
 */
#include "editor/sectionText.h"

#include "model/typ_vrnkDictionary.h"
#include "model/typ_vrnkItemBase.h"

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
    // A title equal to the name would only repeat it in the caption.
    return text == section.Name() ? std::string() : text;
}

std::string SectionCaption(const TVRNKItemBase& section, const TVRNKDictionary* dictionary)
{
    const std::string title = SectionTitle(section, dictionary);
    // For example, title "X" and name "y" give "X (y)".
    return title.empty() ? section.Name() : title + " (" + section.Name() + ")";
}

