#include "editor/frm_WeaponArmor.h"

#include "editor/editorText.h"

#include "model/const_vrnkEditor.h"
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

#include <cmath>

const TBodyPartMask BodyPartMasks[BodyPartCount] = {
    {"Таз (bip01_pelvis)", "bip01_pelvis"},
    {"Поясница-живот (bip01_spine)", "bip01_spine"},
    {"Низ торса (bip01_spine1)", "bip01_spine1"},
    {"Верх торса (bip01_spine2)", "bip01_spine2"},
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
};

const char* const ActorImmunitySections[4] = {"actor_immunities_gd_master", "actor_immunities_gd_veteran",
                                              "actor_immunities_gd_varnock", "actor_immunities_gd_novice"};

namespace {

const QString NoOutfitField = QStringLiteral("fld_NoOutfit");

// B when B >= A, else A: a hit fraction that is no number stays no number.
double Larger(double a, double b)
{
    return b >= a ? b : a;
}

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
    if (auto* top = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout()))
        top->insertWidget(top->indexOf(Panel1), target);

    for (QRadioButton* b : {radNPC, radActor, radDamages, radOutfits}) {
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        connect(b, &QRadioButton::clicked, this, [this] { Reload(); });
    }

    QFrame* panel = NewEditPanel(QStringLiteral("pntOutfitEdit"));
    pntOutfitEdit = panel;
    edtBN = AddPanelField(panel, 0, lblBip01, QStringLiteral("bip01*"), QStringLiteral("lblBip01"), QStringLiteral("edtBN"));
    edtHF = AddPanelField(panel, 1, lblHF, QStringLiteral("hit_fraction"), QStringLiteral("lblHF"), QStringLiteral("edtHF"));
    edtDM = AddPanelField(panel, 2, Label5, U("Уязвимость"), QStringLiteral("Label5"), QStringLiteral("edtDM"));
    panel->resize(panel->sizeHint());
    panel->hide();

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

bool TWeaponArmorFrame::HasKAp() const
{
    return ConfigsLayout();
}

bool TWeaponArmorFrame::HasHitFraction(const TVRNKItemBase* Section)
{
    return Section && (Section->HasValue("hit_fraction") || Section->HasValue("hit_fraction_npc"));
}

const char* TWeaponArmorFrame::HitFractionKey(const TVRNKItemBase* Section)
{
    if (Section && !Section->HasValue("hit_fraction") && Section->HasValue("hit_fraction_npc"))
        return "hit_fraction_npc";
    return "hit_fraction";
}

QString TWeaponArmorFrame::GetHitFraction(const TVRNKItemBase* Section)
{
    return Section ? Text(Section->GetValue(HitFractionKey(Section))) : QString();
}

bool TWeaponArmorFrame::IsTargetSection(const TVRNKItemBase& Section) const
{
    const std::uint8_t kind = Section.GetKind();
    return (kind == kindOutfit && radOutfits->isChecked()) ||
           (kind == kindDamages && radDamages->isChecked() && HasHitFraction(&Section));
}

void TWeaponArmorFrame::AddTrailingFields()
{
    TField& f = cdsData.AddField(NoOutfitField, TFieldType::ftString, 50);
    f.DisplayLabel = U("Без брони");
    f.Tag = tagTarget;
}

void TWeaponArmorFrame::BeforeBuild()
{
    lblBip01->setText(QString::fromLatin1(BodyPartMask().c_str()));
    ActorDamage = Container()->FindItem("actor_damage");
    NpcDamage = Container()->FindItem("varnock_damage");
}

void TWeaponArmorFrame::ItemChanged(TVRNKItemBase* Section)
{
    if (!Section)
        return;
    const std::uint8_t kind = Section->GetKind();
    if (kind == kindWeapon || kind == kindAmmo || kind == kindGrenade ||
        (kind == kindOutfit && radOutfits->isChecked()) ||
        (kind == kindDamages && radDamages->isChecked() && HasHitFraction(Section)))
        Reload();
}

// ---------------------------------------------------------------- computing

bool TWeaponArmorFrame::FindTarget(const QString& FieldName, TVRNKItemBase*& Outfit, TVRNKItemBase*& Profile) const
{
    Outfit = nullptr;
    Profile = nullptr;
    TVRNKItemBase* section = FieldSection(FieldName);
    if (!section)
        return false;
    if (radOutfits->isChecked()) {
        Outfit = dynamic_cast<TVRNKItemOutfit*>(section);
        if (!Outfit)
            return false;
        Profile = Container()->FindItem(Outfit->GetValue("bones_koeff_protection"));
    } else {
        Profile = dynamic_cast<TVRNKItemDamages*>(section);
    }
    return Profile != nullptr;
}

QString TWeaponArmorFrame::GetBoneArmor(const TVRNKItemBase* Profile) const
{
    if (!Profile)
        return QString();
    const std::string key = FirstMatchingKey(*Profile, BodyPartMask());
    return key.empty() ? QString() : Text(AfterFirstComma(Profile->GetValue(key)));
}

QString TWeaponArmorFrame::GetBoneHitScale() const
{
    return Text(DamageScaleText(radNPC->isChecked() ? NpcDamage : ActorDamage, BodyPartMask()));
}

float TWeaponArmorFrame::GetBoneDamage()
{
    float b = 1.0f;
    if (CacheGet(QStringLiteral("bone_damage"), b))
        return b;
    b = 1.0f;
    TVRNKItemBase* immunity;
    TVRNKItemBase* condition;
    TVRNKItemBase* damage;
    if (!radNPC->isChecked()) {
        immunity = Container()->FindItem(ActorImmunitySections[DifficultyLevel() % 4]);
        condition = Container()->FindItem("actor_condition");
        damage = ActorDamage;
    } else {
        immunity = Container()->FindItem("varnock_immunities");
        condition = Container()->FindItem("varnock_condition");
        damage = NpcDamage;
    }
    try {
        if (immunity)
            b = static_cast<float>(ValueToFloat(immunity->GetValue("fire_wound_immunity"), 0, DifficultyLevel()));
    } catch (const EConvertError&) {
    }
    try {
        if (condition)
            b = static_cast<float>(ValueToFloat(condition->GetValue("health_hit_part"), 0, DifficultyLevel()) * b);
    } catch (const EConvertError&) {
    }
    if (damage) {
        const auto scale = ExactNumber(DamageScaleText(damage, BodyPartMask()));
        b = static_cast<float>(b * (scale ? *scale : 1.0));
    }
    CachePut(QStringLiteral("bone_damage"), b);
    return b;
}

void TWeaponArmorFrame::CalcColumn(TField& Field)
{
    const QString name = Field.FieldName();
    if (name == NoOutfitField && !FieldSection(name)) {
        CachePut(name + QStringLiteral("_hf"), 1.0f);
        CachePut(name + QStringLiteral("_bn"), 0.0f);
        CalcCell(name, Field);
        return;
    }
    TVRNKItemBase* outfit;
    TVRNKItemBase* profile;
    if (!FindTarget(name, outfit, profile))
        return;
    float v;
    if (!CacheGet(name + QStringLiteral("_hf"), v)) {
        const std::string hf = ConfigsLayout() && outfit ? outfit->GetValue("hit_fraction_actor")
                                                         : profile->GetValue(HitFractionKey(profile));
        CachePut(name + QStringLiteral("_hf"), NumberOrNaN(hf));
    }
    if (!CacheGet(name + QStringLiteral("_bn"), v))
        CachePut(name + QStringLiteral("_bn"), NumberOrNaN(Bytes(GetBoneArmor(profile))));
    CalcCell(name, Field);
}

void TWeaponArmorFrame::CalcCell(const QString& CacheName, TField& Field)
{
    Field.SetValue(QString());
    float bn;
    float hf;
    if (!CacheGet(CacheName + QStringLiteral("_bn"), bn) || !CacheGet(CacheName + QStringLiteral("_hf"), hf))
        return;
    if (bn < 0 || std::isnan(bn))
        bn = 0;
    float bd = GetBoneDamage();
    try {
        const float kh = KhFactor();
        const double hp = ValueToFloat(Bytes(cdsData.FieldByName(QStringLiteral("hit_power")).AsString()), 0, DifficultyLevel()) * kh;
        const TVRNKItemBase* weapon = RowWeapon();
        if (!weapon)
            return;
        double kHit = 1;
        double kAp = 0;
        if (weapon->GetKind() != kindGrenade) {
            kHit = StrictNumber(Bytes(cdsData.FieldByName(QStringLiteral("k_hit")).AsString()));
            if (ConfigsLayout())
                kAp = StrictNumber(Bytes(cdsData.FieldByName(QStringLiteral("k_ap")).AsString()));
            const TVRNKItemBase* ammo = RowAmmo();
            if (!ammo)
                return;
            bd = static_cast<float>(StrictNumber(ammo->GetValue("buck_shot")) * bd);
        }
        double r;
        if (ConfigsLayout()) {
            if (kAp > 0 && kAp > bn)
                r = Larger(hf, hp * kHit * (kAp - bn) / kAp);
            else
                r = hp * kHit * hf;
        } else {
            r = Larger(hf * hp * kHit, hp * kHit - bn);
        }
        r = r * bd;
        Field.SetValue(ShareText(r));
    } catch (const EConvertError&) {
    }
}

// ---------------------------------------------------------------- editing

bool TWeaponArmorFrame::OpenCellEditor(const QString& FieldName)
{
    TVRNKItemBase* outfit;
    TVRNKItemBase* profile;
    if (!FindTarget(FieldName, outfit, profile))
        return false;
    if (ConfigsLayout() && outfit) {
        m_hfKey = "hit_fraction_actor";
        edtHF->setText(Text(outfit->GetValue(m_hfKey)));
    } else {
        m_hfKey = HitFractionKey(profile);
        edtHF->setText(Text(profile->GetValue(m_hfKey)));
    }
    lblHF->setText(QString::fromLatin1(m_hfKey.c_str()));
    edtBN->setText(GetBoneArmor(profile));
    edtDM->setText(GetBoneHitScale());
    m_shown[0] = edtBN->text();
    m_shown[1] = edtHF->text();
    m_shown[2] = edtDM->text();
    return true;
}

bool TWeaponArmorFrame::SetBoneArmor(TVRNKItemBase* Profile, const std::string& Text)
{
    if (!Profile)
        return false;
    auto write = [&](TVRNKItemBase* section, const std::string& key) {
        const std::string v = section->GetValue(key);
        const size_t comma = v.find(',');
        section->SetValue(key, comma == std::string::npos ? Text : v.substr(0, comma + 1) + " " + Text);
    };
    const QRegularExpression mask = MaskPattern(BodyPartMask());
    std::vector<std::string> keys;
    Profile->GetAllValueNames(keys);
    std::vector<std::string> done;
    bool written = false;
    for (const std::string& key : keys) {
        if (!MatchesMask(key, mask) || std::find(done.begin(), done.end(), key) != done.end())
            continue;
        done.push_back(key);
        if (Profile->HasOwnValue(key)) {
            write(Profile, key);
            written = true;
            continue;
        }
        for (int p = 0; p < Profile->ParentCount(); ++p) {
            TVRNKItemBase* parent = Profile->GetParent(p);
            if (parent && parent->HasOwnValue(key)) {
                write(parent, key);
                written = true;
            }
        }
    }
    return written;
}

bool TWeaponArmorFrame::SetBoneHitScale(const std::string& Text)
{
    return WriteDamageScale(radNPC->isChecked() ? NpcDamage : ActorDamage, BodyPartMask(), Text);
}

void TWeaponArmorFrame::ApplyCellEditor()
{
    TVRNKItemBase* outfit;
    TVRNKItemBase* profile;
    if (!FindTarget(FocusedTargetField(), outfit, profile))
        return;
    const QString texts[3] = {edtBN->text(), edtHF->text(), edtDM->text()};
    const QString keys[3] = {lblBip01->text(), lblHF->text(), Label5->text()};
    std::string bytes[3];
    bool changed[3];
    for (int i = 0; i < 3; ++i) {
        changed[i] = texts[i] != m_shown[i];
        if (changed[i] && !CheckTypedValue(keys[i], texts[i], bytes[i]))
            return;
    }
    ClearCache();
    bool written = false;
    if (changed[0])
        written = SetBoneArmor(profile, bytes[0]) || written;
    if (changed[2])
        written = SetBoneHitScale(bytes[2]) || written;
    if (changed[1]) {
        TVRNKItemBase* section = ConfigsLayout() && outfit ? outfit : profile;
        // An emptied field never makes a key the section did not have.
        if (!bytes[1].empty() || section->HasValue(m_hfKey)) {
            section->SetValue(m_hfKey, bytes[1]);
            written = true;
        }
    }
    for (int i = 0; i < 3; ++i)
        m_shown[i] = texts[i];
    RecalcAllRows();
    if (written)
        Modified();
}
