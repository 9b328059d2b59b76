#include "support/ui/PendingEdit.h"

#include "support/ui/UserGesture.h"
#include "support/ui/dlg_message.h"

#include <QWidget>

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

TRefusalFocus::TRefusalFocus()
    : m_anotherTold(GestureToldRefusal())
{
}

void TRefusalFocus::ReturnTo(QWidget* editor) const
{
    if (!m_anotherTold)
        editor->setFocus();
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
    // Applied on the way elsewhere, or by a timer's work,
    // the same text is not told twice; the user's own new gesture tells it.
    const bool told = m_toldFor && *m_toldFor == typed;
    if ((told && (TApplyOnTheWay::Active() || WorkUnderWay())) || GestureToldRefusal())
        return result;
    m_toldFor = typed;
    NoteRefusalTold();
    MessageDlg(result.Reason, mtError, mbOKOnly);
    return result;
}
