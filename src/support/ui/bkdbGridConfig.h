// A grid's layout store: column visibility, widths and sorting kept in an INI
// file of its own per grid, named by an identifier. No grid of the program
// switches it on (Auto is false on every grid).
#pragma once

#include <QString>

#include <string>

class TBK_dxDBGrid;

class TBkDbGridConfig {
public:
    TBkDbGridConfig() = default;
    virtual ~TBkDbGridConfig() = default;
    TBkDbGridConfig(const TBkDbGridConfig&) = delete;
    TBkDbGridConfig& operator=(const TBkDbGridConfig&) = delete;

    // Restore the layout when the grid gets columns, store it when they go.
    bool Auto = true;
    // A restore keeps the visibility the columns had before it.
    bool KeepColumnsVisible = true;

    // -1: none. StringID never equals the decimal text of ID.
    int ID() const { return m_id; }
    void SetID(int id);
    QString StringID() const { return m_stringId; }
    void SetStringID(const QString& stringId);
    // StringID, else ID's text when set, else "".
    virtual QString GetStringID() const;

    // Copies Auto, ID and StringID (not KeepColumnsVisible).
    void Assign(const TBkDbGridConfig& source);

    void Load() { DoLoad(); }
    void Save() { DoSave(); }

protected:
    virtual void DoLoad() = 0;
    virtual void DoSave() = 0;

private:
    int m_id = -1;
    QString m_stringId;
};

class TBkDbGridConfig_Dx : public TBkDbGridConfig {
public:
    explicit TBkDbGridConfig_Dx(TBK_dxDBGrid* grid) : m_grid(grid) {}

    // Without an identifier of its own: the layout digest.
    QString GetStringID() const override;
    // Upper-case SHA-1 of the names of the grid and its owners joined by "_",
    // "_" and the table's name, then per column its name, "_", its field name,
    // "_" and its caption in double quotes.
    QString BuildLayoutDigest() const;
    // <per-user data folder>GridConfig/<identity>.ini
    std::string GetIniFileName() const;

protected:
    void DoLoad() override;
    void DoSave() override;

private:
    bool CanStore() const;
    TBK_dxDBGrid* m_grid;
};
