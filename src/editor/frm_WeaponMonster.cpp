/*
 * Binds the shared weapon table to monster targets: a section becomes a column when
 * IsMonsterTargetSection accepts it, and each cell shows MonsterShare for the row's shot against
 * that column's monster. CalcColumn resolves the monster, then caches its immunity and bone scale
 * once per build under the column name plus "_im" and "_bn". CalcCell reads both values back.
 * OpenCellEditor fills the panel's two fields and returns their targets in the same order, damage
 * scale first and immunity second, because the base matches targets to panel fields by position.
 */
#include "editor/frm_WeaponMonster.h"

#include "editor/editorText.h"

#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The parameter that the immunity field reads, and the key that the immunity target writes.
const char* const ImmunityKey = "fire_wound_immunity";

}  // namespace

TWeaponMonsterFrame::TWeaponMonsterFrame(QWidget* parent)
    : TWeaponTableBase(parent, QStringLiteral("WeaponMonsterFrame"), MonsterBodyPartMasks, MonsterBodyPartCount)
{
    QFrame* panel = NewEditPanel(QStringLiteral("pntMonsterEdit"));
    pntMonsterEdit = panel;
    // The damage field is added first. LoadData replaces its label with the current body-part
    // mask, and OpenCellEditor returns its target first.
    edtDM = AddPanelField(panel, 0, lblDamage, QStringLiteral("bip01*"), QStringLiteral("lblDamage"), QStringLiteral("edtDM"));
    edtImmune = AddPanelField(panel, 1, lblHF, U("Иммунитет"), QStringLiteral("lblHF"), QStringLiteral("edtImmune"),
                              QString::fromLatin1(ImmunityKey));
    panel->resize(panel->sizeHint());
    panel->hide();
}

TWeaponMonsterFrame::~TWeaponMonsterFrame()
{
    BeginDestroy();
}

QWidget* TWeaponMonsterFrame::EditPanel() const
{
    return pntMonsterEdit;
}

bool TWeaponMonsterFrame::IsTargetSection(const TVRNKItemBase& Section) const
{
    return IsMonsterTargetSection(Section);
}

TMonsterTarget TWeaponMonsterFrame::FindTarget(const QString& FieldName) const
{
    TVRNKItemBase* section = FieldSection(FieldName);
    return section ? MonsterTargetOf(*Container(), section) : TMonsterTarget();
}

void TWeaponMonsterFrame::CalcColumn(TField& Field)
{
    const QString name = Field.FieldName();
    const TMonsterTarget target = FindTarget(name);
    if (!target.Monster || !target.Damage)
        return;
    // A column's factors are read once a build; ApplyCellEditor reads them anew.
    float cached;
    // A missing "_im" entry means the column has not been read since the cache was cleared. Both
    // keys are put together, so CalcCell finds either both or neither.
    if (!CacheGet(name + QStringLiteral("_im"), cached)) {
        const TMonsterFactors factors = MonsterFactors(target, BodyPartMask());
        CachePut(name + QStringLiteral("_im"), factors.Immunity);
        CachePut(name + QStringLiteral("_bn"), factors.BoneScale);
    }
    CalcCell(name, target, Field);
}

void TWeaponMonsterFrame::CalcCell(const QString& FieldName, const TMonsterTarget& Target, TField& Field)
{
    // The cell is cleared first, so a row with no shot or a column with no cached factors shows
    // empty rather than a stale share.
    Field.SetValue(QString());
    TMonsterFactors factors;
    if (!CacheGet(FieldName + QStringLiteral("_bn"), factors.BoneScale) ||
        !CacheGet(FieldName + QStringLiteral("_im"), factors.Immunity))
        return;
    if (const TBalanceShot* shot = RowShot())
        Field.SetValue(Text(ShareCellText(MonsterShare(*Container(), *shot, Target, factors, KhFactor()))));
}

std::vector<TBalanceTarget> TWeaponMonsterFrame::OpenCellEditor(const QString& FieldName)
{
    const TMonsterTarget target = FindTarget(FieldName);
    // Returning no targets leaves the panel closed, because ShowCellEditor needs exactly one
    // target per panel field.
    if (!target.Monster || !target.Damage || !target.Immunity)
        return {};
    edtImmune->setText(Text(target.Immunity->GetValue(ImmunityKey)));
    edtDM->setText(GetBoneHitScale(target.Damage));
    using TKind = TBalanceTarget::TKind;
    return {{TKind::BoneHitScale, target.Damage, BodyPartMask(), target.Damage->Name()},
            {TKind::Value, target.Immunity, ImmunityKey, target.Immunity->Name()}};
}
