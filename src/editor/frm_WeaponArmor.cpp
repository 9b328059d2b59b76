/*
 * Builds the armor page of the weapon balance table, where each column is an armor target and each
 * cell shows the share the row's shot gets against that target. Two radio pairs choose the side
 * (NPC or actor), which picks the hit damage section, and whether the columns show armor
 * protection or outfits; each click on them calls Reload. CalcColumn reads a column's factors once
 * per build, caches them under the column name with the suffixes _hf and _bn, and then CalcCell
 * turns them into the cell text. OpenCellEditor fills the pntOutfitEdit panel and returns the
 * three values that panel edits.
 */
#include "editor/frm_WeaponArmor.h"

#include "editor/editorText.h"

#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"
#include "support/ui/bk_dxDBGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>


namespace {

// The extra column that AddTrailingFields appends; when no section stands behind it, its cells use
// NoArmorFactors instead of a target's factors.
const QString NoOutfitField = QStringLiteral("fld_NoOutfit");

}  // namespace

TWeaponArmorFrame::TWeaponArmorFrame(QWidget* parent)
    : TWeaponTableBase(parent, QStringLiteral("WeaponArmorFrame"), BodyPartMasks, BodyPartCount)
{
    auto* target = new QWidget(this);
    radNPC = new QRadioButton(U("Варнок (НПС)"), target);
    radNPC->setObjectName(QStringLiteral("radNPC"));
    radNPC->setChecked(true);
    radActor = new QRadioButton(U("Actor (ГГ)"), target);
    radActor->setObjectName(QStringLiteral("radActor"));
    // Each pair stands one above the other so that the row fits the page at
    // the window's smallest size, and no caption is ever cut.
    auto* targetLayout = new QVBoxLayout(target);
    targetLayout->setContentsMargins(4, 0, 4, 0);
    targetLayout->setSpacing(0);
    targetLayout->addWidget(radNPC);
    targetLayout->addWidget(radActor);
    auto* targetGroup = new QButtonGroup(this);
    targetGroup->addButton(radNPC);
    targetGroup->addButton(radActor);

    radDamages = new QRadioButton(U("Показывать бронезащиту"), Panel1);
    radDamages->setObjectName(QStringLiteral("radDamages"));
    radDamages->setChecked(true);
    radOutfits = new QRadioButton(U("Показывать костюмы"), Panel1);
    radOutfits->setObjectName(QStringLiteral("radOutfits"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 0, 4, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(radDamages);
    panelLayout->addWidget(radOutfits);
    auto* columnsGroup = new QButtonGroup(this);
    columnsGroup->addButton(radDamages);
    columnsGroup->addButton(radOutfits);
    // The side pair goes just before Panel1 in the top row only when the frame's first layout item
    // is a box layout; otherwise it is placed in no layout.
    if (auto* top = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout()))
        top->insertWidget(top->indexOf(Panel1), target);

    for (QRadioButton* b : {radNPC, radActor, radDamages, radOutfits}) {
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // clicked fires only on user clicks, not on setChecked, so ShowBuiltState can restore the
        // radios without starting a reload.
        connect(b, &QRadioButton::clicked, this, [this] { Reload(); });
    }

    QFrame* panel = NewEditPanel(QStringLiteral("pntOutfitEdit"));
    pntOutfitEdit = panel;
    edtBN = AddPanelField(panel, 0, lblBip01, QStringLiteral("bip01*"), QStringLiteral("lblBip01"), QStringLiteral("edtBN"));
    edtHF = AddPanelField(panel, 1, lblHF, QStringLiteral("hit_fraction"), QStringLiteral("lblHF"), QStringLiteral("edtHF"));
    edtDM = AddPanelField(panel, 2, Label5, U("Уязвимость"), QStringLiteral("Label5"), QStringLiteral("edtDM"));
    panel->resize(panel->sizeHint());
    panel->hide();

    // The side choice is not among the stored properties, so radNPC starts checked each time the
    // frame is created.
    FormStorage.StoredProps = {QStringLiteral("edtKH.Text"), QStringLiteral("radDamages.Checked"),
                               QStringLiteral("radOutfits.Checked")};
}

TWeaponArmorFrame::~TWeaponArmorFrame()
{
    BeginDestroy();
}

QWidget* TWeaponArmorFrame::EditPanel() const
{
    return pntOutfitEdit;
}

void TWeaponArmorFrame::LoadData(TModelObject* Data)
{
    TWeaponTableBase::LoadData(Data);
    // The choices the table was built with, recorded after the base load, so that ShowBuiltState
    // can put the radios back to them.
    m_builtNPC = radNPC->isChecked();
    m_builtOutfits = radOutfits->isChecked();
}

void TWeaponArmorFrame::ShowBuiltState()
{
    TWeaponTableBase::ShowBuiltState();
    (m_builtNPC ? radNPC : radActor)->setChecked(true);
    (m_builtOutfits ? radOutfits : radDamages)->setChecked(true);
}

bool TWeaponArmorFrame::HasKAp() const
{
    return ConfigsLayout();
}

bool TWeaponArmorFrame::IsTargetSection(const TVRNKItemBase& Section) const
{
    return IsArmorTargetSection(Section, radOutfits->isChecked());
}

void TWeaponArmorFrame::AddTrailingFields()
{
    TField& f = cdsData.AddField(NoOutfitField, TFieldType::ftString, 50);
    f.DisplayLabel = U("Без брони");
    f.Tag = tagTarget;
}

// ---------------------------------------------------------------- computing

TArmorTarget TWeaponArmorFrame::FindTarget(const QString& FieldName) const
{
    TVRNKItemBase* section = FieldSection(FieldName);
    return section ? ArmorTargetOf(*Container(), section, radOutfits->isChecked()) : TArmorTarget();
}

TVRNKItemBase* TWeaponArmorFrame::HitDamage() const
{
    return Container() ? HitDamageSection(*Container(), radNPC->isChecked()) : nullptr;
}

QString TWeaponArmorFrame::GetBoneArmor(const TVRNKItemBase* Profile) const
{
    return Text(BoneArmorText(Profile, BodyPartMask()));
}

float TWeaponArmorFrame::GetBoneDamage()
{
    float b = 1.0f;
    // Once a value is cached under bone_damage, later calls reuse it, so it reflects the side and
    // body part chosen at the first call since the cache was filled.
    if (CacheGet(QStringLiteral("bone_damage"), b))
        return b;
    b = BoneDamage(*Container(), radNPC->isChecked(), BodyPartMask());
    CachePut(QStringLiteral("bone_damage"), b);
    return b;
}

void TWeaponArmorFrame::CalcColumn(TField& Field)
{
    const QString name = Field.FieldName();
    // A column's factors are read once a build; ApplyCellEditor reads them anew.
    float cached;
    if (!CacheGet(name + QStringLiteral("_hf"), cached)) {
        TArmorFactors factors = NoArmorFactors();
        // Every column except the no-outfit one needs a target; the no-outfit column needs one too
        // when a section stands behind it, and otherwise keeps NoArmorFactors.
        if (name != NoOutfitField || FieldSection(name)) {
            const TArmorTarget target = FindTarget(name);
            if (!target.Profile)
                return;
            factors = ArmorFactors(*Container(), target, BodyPartMask());
        }
        // Both factors are stored together, and CalcCell shows a value only when it finds both.
        CachePut(name + QStringLiteral("_hf"), factors.HitFraction);
        CachePut(name + QStringLiteral("_bn"), factors.BoneArmor);
    }
    CalcCell(name, Field);
}

void TWeaponArmorFrame::CalcCell(const QString& CacheName, TField& Field)
{
    // The cell is emptied first, so a missing factor or a row without a shot leaves it blank.
    Field.SetValue(QString());
    TArmorFactors factors;
    if (!CacheGet(CacheName + QStringLiteral("_bn"), factors.BoneArmor) ||
        !CacheGet(CacheName + QStringLiteral("_hf"), factors.HitFraction))
        return;
    if (const TBalanceShot* shot = RowShot())
        Field.SetValue(Text(ShareCellText(ArmorShare(*Container(), *shot, factors, GetBoneDamage(), KhFactor()))));
}

// ---------------------------------------------------------------- editing

std::vector<TBalanceTarget> TWeaponArmorFrame::OpenCellEditor(const QString& FieldName)
{
    const TArmorTarget target = FindTarget(FieldName);
    if (!target.Profile)
        return {};
    const std::string hfKey = HitFractionKey(*Container(), target);
    TVRNKItemBase* hfSection = HitFractionSection(*Container(), target);
    edtHF->setText(Text(hfSection->GetValue(hfKey)));
    // The caption shows the key that was actually found, since HitFractionKey chooses it from the
    // target.
    lblHF->setText(QString::fromLatin1(hfKey.c_str()));
    edtBN->setText(GetBoneArmor(target.Profile));
    edtDM->setText(GetBoneHitScale(HitDamage()));
    // The panel writes the side and body part chosen now, whatever is chosen later.
    using TKind = TBalanceTarget::TKind;
    const std::string mask = BodyPartMask();
    // Returns three values: the profile's bone armor under the current mask, the hit fraction
    // value in its section, and the bone hit scale of the hit damage section of the current side.
    return {{TKind::BoneArmor, target.Profile, mask, target.Profile->Name()},
            {TKind::Value, hfSection, hfKey, hfSection->Name()},
            {TKind::BoneHitScale, HitDamage(), mask, HitDamageSectionName(radNPC->isChecked())}};
}
