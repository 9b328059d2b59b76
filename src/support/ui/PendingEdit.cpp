#include "support/ui/PendingEdit.h"

#include "support/ui/dlg_message.h"

namespace {
int OnTheWayDepth = 0;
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
    m_toldFor = typed;
    if (!(told && TApplyOnTheWay::Active()))
        MessageDlg(result.Reason, mtError, mbOKOnly);
    return result;
}
