#include "editor/frm_WeaponMonster.h"

#include "editor/editorText.h"

#include "model/const_vrnkEditor.h"
#include "model/typ_vrnkContainer.h"
#include "model/typ_vrnkItemBase.h"
#include "model/typ_vrnkItemSpecial.h"
#include "platform/cp1251.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

const TBodyPartMask MonsterBodyPartMasks[MonsterBodyPartCount] = {
    {"Таз (bip01_pelvis)", "bip01_pelvis"},
    {"Поясница-живот (bip01_spine)", "bip01_spine"},
    {"Низ торса (bip01_spine1)", "bip01_spine1"},
    {"Верх торса (bip01_spine2)", "bip01_spine2"},
    {"Торс (bip01_spine3)", "bip01_spine3"},
    {"Ключица (bip01_clavicle)", "bip01*clavicle"},
    {"Плечо (bip01_upperarm)", "bip01*upperarm"},
    {"Предплечье (bip01_forearm)", "bip01*forearm"},
    {"Кисть (bip01_hand)", "bip01*hand"},
    {"Бедро (bip01_thigh)", "bip01*thigh"},
    {"Голень (bip01_calf)", "bip01*calf"},
    {"Стопа (bip01_foot)", "bip01*foot"},
    {"Шея (bip01_neck)", "bip01_neck"},
    {"Голова (bip01_head)", "bip01_head"},
    {"Веки (eyelid)", "eyelid*"},
    {"Глаз (eye)", "eye_*"},
    {"Челюсть (jaw)", "jaw*"},
    {"Спина (bip01_horselink)", "bip01*horselink"},
    {"Хвост (bip01_ponytail)", "bip01_ponytail*"},
    {"Другое (default)", "default"},
};

TWeaponMonsterFrame::TWeaponMonsterFrame(QWidget* parent)
    : TWeaponTableBase(parent, QStringLiteral("WeaponMonsterFrame"), MonsterBodyPartMasks, MonsterBodyPartCount)
{
    QFrame* panel = NewEditPanel(QStringLiteral("pntMonsterEdit"));
    pntMonsterEdit = panel;
    edtDM = AddPanelField(panel, 0, lblDamage, QStringLiteral("bip01*"), QStringLiteral("lblDamage"), QStringLiteral("edtDM"));
    edtImmune = AddPanelField(panel, 1, lblHF, U("Иммунитет"), QStringLiteral("lblHF"), QStringLiteral("edtImmune"));
    panel->resize(panel->sizeHint());
    panel->hide();
    FormStorage.StoredProps = {QStringLiteral("edtKH.Text")};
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
    return Section.GetKind() == kindMonster;
}

void TWeaponMonsterFrame::BeforeBuild()
{
    lblDamage->setText(QString::fromLatin1(BodyPartMask().c_str()));
}

void TWeaponMonsterFrame::ItemChanged(TVRNKItemBase* Section)
{
    if (!Section)
        return;
    const std::uint8_t kind = Section->GetKind();
    if (kind == kindWeapon || kind == kindAmmo || kind == kindGrenade || kind == kindMonster)
        Reload();
}

QString TWeaponMonsterFrame::GetBoneHitScale(const TVRNKItemBase* DamageSection) const
{
    return Text(DamageScaleText(DamageSection, BodyPartMask()));
}

bool TWeaponMonsterFrame::SetBoneHitScale(TVRNKItemBase* DamageSection, const std::string& Text)
{
    return WriteDamageScale(DamageSection, BodyPartMask(), Text);
}

bool TWeaponMonsterFrame::FindTarget(const QString& FieldName, TVRNKItemBase*& Monster, TVRNKItemBase*& Damage,
                                     TVRNKItemBase*& Immunity) const
{
    Monster = dynamic_cast<TVRNKItemMonster*>(FieldSection(FieldName));
    Damage = Monster ? Container()->FindItem(Monster->GetValue("damage")) : nullptr;
    Immunity = Monster ? Container()->FindItem(Monster->GetValue("immunities_sect")) : nullptr;
    return Monster != nullptr;
}

void TWeaponMonsterFrame::CalcColumn(TField& Field)
{
    const QString name = Field.FieldName();
    TVRNKItemBase* monster;
    TVRNKItemBase* damage;
    TVRNKItemBase* immunity;
    if (!FindTarget(name, monster, damage, immunity) || !damage)
        return;
    float v;
    if (!CacheGet(name + QStringLiteral("_im"), v))
        CachePut(name + QStringLiteral("_im"),
                 immunity ? NumberOrNaN(immunity->GetValue("fire_wound_immunity"))
                          : std::numeric_limits<float>::quiet_NaN());
    if (!CacheGet(name + QStringLiteral("_bn"), v))
        CachePut(name + QStringLiteral("_bn"), NumberOrNaN(Bytes(GetBoneHitScale(damage))));
    CalcCell(name, monster, Field);
}

void TWeaponMonsterFrame::CalcCell(const QString& FieldName, TVRNKItemBase* Monster, TField& Field)
{
    Field.SetValue(QString());
    float bn;
    float im;
    if (!CacheGet(FieldName + QStringLiteral("_bn"), bn) || !CacheGet(FieldName + QStringLiteral("_im"), im))
        return;
    try {
        const double hhp = ValueToFloat(Monster->GetValue("health_hit_part"), 0, DifficultyLevel());
        const float kh = KhFactor();
        const double hp = ValueToFloat(Bytes(cdsData.FieldByName(QStringLiteral("hit_power")).AsString()), 0, DifficultyLevel()) * kh;
        const TVRNKItemBase* weapon = RowWeapon();
        if (!weapon)
            return;
        double kHit = 1;
        if (weapon->GetKind() != kindGrenade) {
            const TVRNKItemBase* ammo = RowAmmo();
            if (!ammo)
                return;
            kHit = StrictNumber(ammo->GetValue("buck_shot")) *
                   StrictNumber(Bytes(cdsData.FieldByName(QStringLiteral("k_hit")).AsString()));
        }
        const double r = hp * kHit * bn * im * hhp;
        Field.SetValue(ShareText(r));
    } catch (const EConvertError&) {
    }
}

bool TWeaponMonsterFrame::OpenCellEditor(const QString& FieldName)
{
    TVRNKItemBase* monster;
    TVRNKItemBase* damage;
    TVRNKItemBase* immunity;
    if (!FindTarget(FieldName, monster, damage, immunity) || !damage || !immunity)
        return false;
    edtImmune->setText(Text(immunity->GetValue("fire_wound_immunity")));
    edtDM->setText(GetBoneHitScale(damage));
    m_shown[0] = edtDM->text();
    m_shown[1] = edtImmune->text();
    return true;
}

void TWeaponMonsterFrame::ApplyCellEditor()
{
    TVRNKItemBase* monster;
    TVRNKItemBase* damage;
    TVRNKItemBase* immunity;
    if (!FindTarget(FocusedTargetField(), monster, damage, immunity) || !damage || !immunity)
        return;
    const QString texts[2] = {edtDM->text(), edtImmune->text()};
    const QString keys[2] = {lblDamage->text(), QStringLiteral("fire_wound_immunity")};
    std::string bytes[2];
    bool changed[2];
    for (int i = 0; i < 2; ++i) {
        changed[i] = texts[i] != m_shown[i];
        if (changed[i] && !CheckTypedValue(keys[i], texts[i], bytes[i]))
            return;
    }
    ClearCache();
    bool written = false;
    if (changed[0])
        written = SetBoneHitScale(damage, bytes[0]) || written;
    // An emptied field never makes a key the section did not have.
    if (changed[1] && (!bytes[1].empty() || immunity->HasValue("fire_wound_immunity"))) {
        immunity->SetValue("fire_wound_immunity", bytes[1]);
        written = true;
    }
    for (int i = 0; i < 2; ++i)
        m_shown[i] = texts[i];
    RecalcAllRows();
    if (written)
        Modified();
}
