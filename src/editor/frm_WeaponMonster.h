// The weapon-against-monster table: for every checked weapon with its checked
// ammunition and every checked grenade, the share of a checked monster's health
// one hit takes on the chosen body part, and the hits that kill; the monster's
// damage scale and bullet immunity behind a cell are edited in a panel.
#pragma once

#include "editor/frm_WeaponTableBase.h"

class TWeaponMonsterFrame : public TWeaponTableBase {
    Q_OBJECT
public:
    explicit TWeaponMonsterFrame(QWidget* parent = nullptr);
    ~TWeaponMonsterFrame() override;

    QWidget* EditPanel() const override;

    // --- components ---
    QWidget* pntMonsterEdit;
    QLabel* lblDamage;
    QLineEdit* edtDM;
    QLabel* lblHF;
    QLineEdit* edtImmune;

protected:
    bool HasKAp() const override { return false; }
    bool IsTargetSection(const TVRNKItemBase& Section) const override;
    void CalcColumn(TField& Field) override;
    std::vector<TBalanceTarget> OpenCellEditor(const QString& FieldName) override;

private:
    void CalcCell(const QString& FieldName, const TMonsterTarget& Target, TField& Field);
    // The monster of a target column with its damage and immunity sections.
    TMonsterTarget FindTarget(const QString& FieldName) const;
};
