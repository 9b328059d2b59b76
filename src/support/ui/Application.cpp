#include "support/ui/Application.h"

#include "support/ui/UserGesture.h"
#include "support/ui/dlg_message.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv), OnException(ShowApplicationException)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        const TEventDelivery delivery(receiver, *event);
        return QApplication::notify(receiver, event);
    } catch (...) {
        // No exception may cross the event loop: the handler that raised it
        // has ended, everything else goes on.
        const std::exception_ptr error = std::current_exception();
        try {
            if (OnException)
                OnException(error);
        } catch (...) {
            // showing failed too: nothing more can be done for this event
        }
        return false;
    }
}
