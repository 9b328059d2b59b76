#include "support/ui/PendingEdit.h"

#include "support/ui/UserGesture.h"
#include "support/ui/dlg_message.h"

namespace {
int OnTheWayDepth = 0;

unsigned ToldInGesture = 0;  // the gesture whose refusal was told last

bool RefusalToldInThisGesture()
{
    const unsigned gesture = CurrentGesture();
    return gesture != 0 && gesture == ToldInGesture;
}
}  // namespace

TApplyOnTheWay::TApplyOnTheWay()
{
    ++OnTheWayDepth;
}

TApplyOnTheWay::~TApplyOnTheWay()
{
    --OnTheWayDepth;
}

bool TApplyOnTheWay::Active()
{
    return OnTheWayDepth > 0;
}

void TPendingEdit::SetShown(const QString& text)
{
    m_shown = text;
    m_toldFor.reset();
}

TApplyResult TPendingEdit::Tell(const TApplyResult& result, const QString& typed)
{
    if (result.Kind != TApplyResult::Refused) {
        m_toldFor.reset();
        return result;
    }
    const bool told = m_toldFor && *m_toldFor == typed;
    if ((told && TApplyOnTheWay::Active()) || RefusalToldInThisGesture())
        return result;
    m_toldFor = typed;
    ToldInGesture = CurrentGesture();
    MessageDlg(result.Reason, mtError, mbOKOnly);
    return result;
}
