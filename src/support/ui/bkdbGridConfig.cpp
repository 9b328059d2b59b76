/*
 * Stores a grid's column layout in an INI file of its own. The base class keeps an identifier in
 * two parts, a number and a text; the Dx variant falls back on a digest of the grid's layout when
 * neither is set. That identifier names the file in the per-user data folder. DoSave and DoLoad
 * walk the grid's columns and let the grid read or write its own values, one section per column
 * keyed by its field name. Both return at once when the grid has no columns or the identifier is
 * empty.
 */
#include "support/ui/bkdbGridConfig.h"

#include "platform/hashes.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"
#include "support/ui/bk_dxDBGrid.h"

#include <QDir>

#include <algorithm>

void TBkDbGridConfig::SetID(int id)
{
    // The text is checked against the old number and then the new one, so StringID never ends up
    // equal to ID's text. For example, with ID 5 and StringID "7", SetID(7) clears the text.
    if (m_stringId == QString::number(m_id))
        m_stringId.clear();
    m_id = id;
    if (m_stringId == QString::number(m_id))
        m_stringId.clear();
}

void TBkDbGridConfig::SetStringID(const QString& stringId)
{
    m_stringId = stringId;
    if (m_stringId == QString::number(m_id))
        m_stringId.clear();
}

QString TBkDbGridConfig::GetStringID() const
{
    if (!m_stringId.isEmpty())
        return m_stringId;
    return m_id != -1 ? QString::number(m_id) : QString();
}

void TBkDbGridConfig::Assign(const TBkDbGridConfig& source)
{
    Auto = source.Auto;
    m_id = source.m_id;
    m_stringId = source.m_stringId;
}

QString TBkDbGridConfig_Dx::GetStringID() const
{
    QString id = TBkDbGridConfig::GetStringID();
    if (id.isEmpty())
        id = BuildLayoutDigest();
    return id;
}

// The column part repeats each field name and adds the grid's own name before it, so a change of
// caption, field or table gives a new digest and with it a new file.
QString TBkDbGridConfig_Dx::BuildLayoutDigest() const
{
    QString text;
    if (!m_grid->objectName().isEmpty() && m_grid->parent()) {
        QStringList names;
        for (const QObject* o = m_grid; o; o = o->parent())
            if (!o->objectName().isEmpty())
                names.prepend(o->objectName());
        text = names.join('_');
    }
    if (m_grid->DataSet())
        text += "_" + m_grid->DataSet()->Name;
    for (int c = 0; c < m_grid->ColumnCount(); ++c)
        text += m_grid->objectName() + m_grid->ColumnFieldName(c) + "_" + m_grid->ColumnFieldName(c) + "_\"" +
                m_grid->ColumnCaption(c) + "\"";
    return QString::fromStdString(Sha1Hex(text.toStdString()));
}

std::string TBkDbGridConfig_Dx::GetIniFileName() const
{
    const std::string folder = AppName().LocalAppDataFolder() + "GridConfig/";
    QDir().mkpath(QString::fromStdString(folder));
    return folder + GetStringID().toStdString() + ".ini";
}

bool TBkDbGridConfig_Dx::CanStore() const
{
    return m_grid && m_grid->ColumnCount() > 0 && !GetStringID().isEmpty();
}

namespace {
std::string ColumnSection(const TBK_dxDBGrid& grid, int column)
{
    return "gridConfig." + grid.ColumnFieldName(column).toStdString();
}
}  // namespace

void TBkDbGridConfig_Dx::DoSave()
{
    if (!CanStore())
        return;
    const auto ini = TMemIniFile::Shared(GetIniFileName());
    for (int c = 0; c < m_grid->ColumnCount(); ++c)
        m_grid->SaveColumnToIni(*ini, ColumnSection(*m_grid, c), c);
    ini->UpdateFile();
}

void TBkDbGridConfig_Dx::DoLoad()
{
    if (!CanStore())
        return;
    // The visibility the columns had before the restore is kept so that KeepColumnsVisible can put
    // it back after loading. Widths and sorts read from the file stay in force.
    std::vector<bool> visible;
    for (int c = 0; c < m_grid->ColumnCount(); ++c)
        visible.push_back(m_grid->ColumnVisible(c));
    const auto ini = TMemIniFile::Shared(GetIniFileName());
    ini->Refresh();
    for (int c = 0; c < m_grid->ColumnCount(); ++c)
        m_grid->LoadColumnFromIni(*ini, ColumnSection(*m_grid, c), c);
    if (KeepColumnsVisible)
        for (int c = 0; c < m_grid->ColumnCount(); ++c)
            m_grid->SetColumnVisible(c, visible[static_cast<std::size_t>(c)]);
}
