// The weapon-against-armour table: for every checked weapon with its checked
// ammunition and every checked grenade, the share of health one hit takes
// through each checked armour profile or outfit, and the hits that kill; the
// armour, hit fraction and damage scale behind a cell are edited in a panel.
#pragma once

#include "editor/frm_WeaponTableBase.h"

class QRadioButton;

class TWeaponArmorFrame : public TWeaponTableBase {
    Q_OBJECT
public:
    explicit TWeaponArmorFrame(QWidget* parent = nullptr);
    ~TWeaponArmorFrame() override;

    QWidget* EditPanel() const override;
    void LoadData(TModelObject* Data) override;

    // --- components ---
    QRadioButton* radNPC;
    QRadioButton* radActor;
    QRadioButton* radDamages;
    QRadioButton* radOutfits;
    QWidget* pntOutfitEdit;
    QLabel* lblBip01;
    QLineEdit* edtBN;
    QLabel* lblHF;
    QLineEdit* edtHF;
    QLabel* Label5;
    QLineEdit* edtDM;

    // --- operations ---
    float GetBoneDamage();
    QString GetBoneArmor(const TVRNKItemBase* Profile) const;
    // The damage section of the chosen side; none without a folder.
    TVRNKItemBase* HitDamage() const;

protected:
    bool HasKAp() const override;
    bool IsTargetSection(const TVRNKItemBase& Section) const override;
    void ShowBuiltState() override;
    void AddTrailingFields() override;
    void CalcColumn(TField& Field) override;
    std::vector<TBalanceTarget> OpenCellEditor(const QString& FieldName) override;

private:
    void CalcCell(const QString& CacheName, TField& Field);
    // The outfit (outfit mode) and armour profile of a target column; no profile when there are none.
    TArmorTarget FindTarget(const QString& FieldName) const;
    // The side and the kind of columns the table was built with.
    bool m_builtNPC = true;
    bool m_builtOutfits = false;
};
