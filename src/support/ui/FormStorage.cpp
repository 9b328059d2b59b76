/*
 * Restores and saves chosen control state through a shared in-memory INI file, refreshed before
 * each use. Each stored path is split at its first dot into an object name and a property, and the
 * property decides how the control is read or written, with a generic Qt property as the last
 * resort. The window's placement is stored as its client-area rectangle. It is fitted on screen at
 * restore, and again once the window manager's frame is known after the first show.
 */
#include "support/ui/FormStorage.h"

#include "platform/cp1251.h"
#include "platform/iniFile.h"
#include "support/AppPath.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Keys and values go through the cp1251 conversion in both directions; on saving, characters
// outside that code page are lost.
std::string Bytes(const QString& s)
{
    return UnicodeToCp1251Lossy(s);
}

QString Text(const std::string& bytes)
{
    return Cp1251ToUnicode(bytes);
}

// A widget's length along a splitter's direction becomes the splitter's
// sizes; elsewhere the widget itself is resized.
void SetExtent(QWidget* w, bool width, int value)
{
    // Inside a splitter, the child gets the requested length and the rest of the splitter's total
    // is shared evenly among the other children. Example: three children summing 300 and a value
    // of 120 for the first give 120, 90, 90. A total of zero, as before any layout, falls back to
    // the splitter's own width or height.
    if (auto* splitter = qobject_cast<QSplitter*>(w->parentWidget())) {
        // along holds when the wanted dimension matches the splitter's orientation; across it, the
        // widget is resized directly below.
        const bool along = (splitter->orientation() == Qt::Horizontal) == width;
        const int index = splitter->indexOf(w);
        if (along && index >= 0) {
            QList<int> sizes = splitter->sizes();
            int total = 0;
            for (int s : sizes)
                total += s;
            if (total <= 0)
                total = width ? splitter->width() : splitter->height();
            sizes[index] = value;
            const int rest = total - value;
            const int others = static_cast<int>(sizes.size()) - 1;
            for (int i = 0; i < sizes.size(); ++i)
                if (i != index)
                    sizes[i] = others > 0 ? std::max(0, rest / others) : 0;
            splitter->setSizes(sizes);
            return;
        }
    }
    // resize keeps the other dimension as it is.
    if (width)
        w->resize(value, w->height());
    else
        w->resize(w->width(), value);
}

QString PageName(QWidget* page)
{
    return page ? page->objectName() : QString();
}

// The screen that shows most of a window, else the primary one.
const QScreen* ScreenOf(const QRect& frame)
{
    // Each screen's overlap with the window is measured as an area; qint64 keeps the product of
    // large sides from overflowing an int. A window overlapping no screen leaves best null, and
    // the primary screen is taken.
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = frame.intersected(screen->availableGeometry());
        const qint64 area = qint64(shown.width()) * shown.height();
        if (!shown.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

// The client area moved and shrunk as little as needed for the window with
// its frame (the title bar above all) to lie whole in the screen's available
// area: a stored place from a larger or another desktop, or one edited by
// hand, never leaves the title bar out of reach nor asks for a window larger
// than the screen.
QRect FittedOnScreen(const QRect& client, const QMargins& frame)
{
    // The screen is picked by the outer rectangle (client plus frame), since that is what must
    // fit.
    const QScreen* screen = ScreenOf(client.marginsAdded(frame));
    if (!screen)
        return client;
    const QRect area = screen->availableGeometry();
    // room is the largest client size that still fits with the frame, and at least 1x1.
    const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    // The client keeps its top-left corner for now; its size is clamped between 1x1 and room.
    QRect placed(client.topLeft(), client.size().expandedTo(QSize(1, 1)).boundedTo(room));
    // left and right bound the client's x so that the frame stays inside. Example: an area
    // spanning x 0 to 1919, frame sides of 8 and a width of 1000 allow x from 8 to 1920-8-1000 =
    // 912. Since the width never exceeds room, right is never below left.
    const int left = area.left() + frame.left(), right = area.right() + 1 - frame.right() - placed.width();
    const int top = area.top() + frame.top(), bottom = area.bottom() + 1 - frame.bottom() - placed.height();
    // A position already inside the bounds is kept unchanged; otherwise only the overflowing edge
    // is pulled in.
    placed.moveLeft(std::max(left, std::min(placed.left(), right)));
    placed.moveTop(std::max(top, std::min(placed.top(), bottom)));
    return placed;
}

// The frame a window manager puts around a window is known only once the
// window is on screen: the restored place is fitted again then, with it.
class TFitWhenShown : public QObject {
public:
    // Parented to the window, so it goes with the window even if Fit never runs.
    explicit TFitWhenShown(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show arrives before the native window is exposed. The filter moves on to the QWindow and
        // waits for an Expose that reports it exposed, when frameMargins are real.
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose &&
                 m_window->windowHandle()->isExposed()) {
            // Both filters come off at once, so the fit happens a single time.
            m_window->windowHandle()->removeEventFilter(this);
            m_window->removeEventFilter(this);
            // Queued, so Fit runs after the expose has been handled.
            QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Fit()
    {
        // A maximized, full-screen or minimized window is left where the window manager put it.
        if (!(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
            const QRect client = m_window->geometry();
            const QRect fitted = FittedOnScreen(client, m_window->windowHandle()->frameMargins());
            if (fitted != client)
                m_window->setGeometry(fitted);
        }
        // Deletion clears the QPointer held in TFormStorage, so a later restore creates a fresh
        // fitter.
        deleteLater();
    }
    QWidget* m_window;
};

}  // namespace

TFormStorage::TFormStorage(QWidget* owner) : m_owner(owner) {}

std::string TFormStorage::FileName() const
{
    // An empty IniFileName selects the program's default INI file.
    return IniFileName.empty() ? AppName().IniFileName() : IniFileName;
}

QObject* TFormStorage::FindComponent(const QString& name) const
{
    if (!m_owner)
        return nullptr;
    // The owner matches its own name before its descendants are searched; among those, findChild
    // returns the first match of its recursive search.
    if (m_owner->objectName() == name)
        return m_owner;
    return m_owner->findChild<QObject*>(name);
}

void TFormStorage::RestoreFormPlacement()
{
    const auto ini = TMemIniFile::Shared(FileName());
    ini->Refresh();
    const std::string& section = IniSection;
    // The presence of Width decides whether a placement was ever saved; missing Left, Top or
    // Height keys fall back to the current geometry.
    if (StoreWindowPlacement && m_owner && ini->ValueExists(section, "Width")) {
        // Far beyond any desktop, and far from overflowing a rectangle's edges.
        auto stored = [&](const char* key, int current) {
            return std::clamp(ini->ReadInteger(section, key, current), -1000000, 1000000);
        };
        const QRect r(stored("Left", m_owner->x()), stored("Top", m_owner->y()), stored("Width", m_owner->width()),
                      stored("Height", m_owner->height()));
        // The stored place is the client area's (the normal geometry): set as
        // such, the window manager puts its frame around it. A move() would put
        // the frame's corner there, and the window would creep down by its
        // title bar at every start.
        m_owner->setGeometry(FittedOnScreen(r, m_owner->windowHandle() ? m_owner->windowHandle()->frameMargins() : QMargins()));
        // A second restore before the first show reuses the fitter already waiting.
        if (!m_fitWhenShown)
            m_fitWhenShown = new TFitWhenShown(m_owner);
        // Maximized is applied after the normal geometry, so leaving the maximized state returns
        // the window to the restored place.
        if (ini->ReadBool(section, "Maximized", false))
            m_owner->setWindowState(m_owner->windowState() | Qt::WindowMaximized);
    }
    for (const QString& path : StoredProps) {
        const int dot = path.indexOf('.');
        // A path without a dot, or starting with one, names no component and is skipped. Only the
        // first dot splits, so "a.b.c" gives component a and property "b.c".
        if (dot <= 0)
            continue;
        const std::string key = Bytes(path);
        // Checked before the component is looked up, so a control without a stored value keeps its
        // state.
        if (!ini->ValueExists(section, key))
            continue;
        QObject* component = FindComponent(path.left(dot));
        if (!component)
            continue;
        const QString prop = path.mid(dot + 1);
        // Read as text for every property, although the Checked, Width, Height and ItemIndex
        // branches read their own typed values instead.
        const QString value = Text(ini->ReadString(section, key, ""));
        auto* w = qobject_cast<QWidget*>(component);
        // Only buttons and actions take Checked; any other component ignores it.
        if (prop == QLatin1String("Checked")) {
            const bool on = ini->ReadBool(section, key, false);
            if (auto* b = qobject_cast<QAbstractButton*>(component))
                b->setChecked(on);
            else if (auto* a = qobject_cast<QAction*>(component))
                a->setChecked(on);
        } else if (prop == QLatin1String("Text")) {
            // An editable combo box takes the edit text. The two text-edit classes get plain text,
            // and any other component gets its "text" property.
            if (auto* c = qobject_cast<QComboBox*>(component))
                c->setEditText(value);
            else if (auto* pt = qobject_cast<QPlainTextEdit*>(component))
                pt->setPlainText(value);
            else if (auto* te = qobject_cast<QTextEdit*>(component))
                te->setPlainText(value);
            else
                component->setProperty("text", value);
        } else if (prop == QLatin1String("Caption")) {
            // A group box takes its title. A component with a "text" property takes that, and any
            // other widget takes its window title.
            if (auto* g = qobject_cast<QGroupBox*>(component))
                g->setTitle(value);
            else if (component->property("text").isValid())
                component->setProperty("text", value);
            else if (w)
                w->setWindowTitle(value);
        } else if ((prop == QLatin1String("Width") || prop == QLatin1String("Height")) && w) {
            // A missing or unreadable number reads as 0.
            SetExtent(w, prop == QLatin1String("Width"), ini->ReadInteger(section, key, 0));
        } else if (prop == QLatin1String("ActivePage")) {
            if (auto* tabs = qobject_cast<QTabWidget*>(component)) {
                // The page is looked up by object name among all the tab widget's descendants and
                // used only if it is one of its pages, so a widget of that name inside a page is
                // ignored.
                if (auto* page = tabs->findChild<QWidget*>(value))
                    if (tabs->indexOf(page) >= 0)
                        tabs->setCurrentWidget(page);
            } else if (auto* stack = qobject_cast<QStackedWidget*>(component)) {
                if (auto* page = stack->findChild<QWidget*>(value))
                    if (stack->indexOf(page) >= 0)
                        stack->setCurrentWidget(page);
            }
        } else if (prop == QLatin1String("ItemIndex")) {
            if (auto* c = qobject_cast<QComboBox*>(component))
                c->setCurrentIndex(ini->ReadInteger(section, key, c->currentIndex()));
        } else {
            // Any other property name maps to a Qt property by lowering its first letter, as
            // "Enabled" to "enabled"; the stored text is handed to setProperty as it is.
            QString qtName = prop;
            qtName[0] = qtName[0].toLower();
            component->setProperty(qtName.toLatin1().constData(), value);
        }
    }
}

bool TFormStorage::SaveFormPlacement()
{
    const auto ini = TMemIniFile::Shared(FileName());
    ini->Refresh();
    const std::string& section = IniSection;
    if (StoreWindowPlacement && m_owner) {
        // normalGeometry holds the un-maximized place, so a maximized window saves the place it
        // returns to; for a window whose normal geometry is invalid, geometry is used instead.
        const QRect r = m_owner->normalGeometry().isValid() ? m_owner->normalGeometry() : m_owner->geometry();
        ini->WriteInteger(section, "Left", r.x());
        ini->WriteInteger(section, "Top", r.y());
        ini->WriteInteger(section, "Width", r.width());
        ini->WriteInteger(section, "Height", r.height());
        ini->WriteBool(section, "Maximized", m_owner->isMaximized());
    }
    for (const QString& path : StoredProps) {
        const int dot = path.indexOf('.');
        if (dot <= 0)
            continue;
        // A component that cannot be found writes nothing, so its key keeps the value already in
        // the file.
        QObject* component = FindComponent(path.left(dot));
        if (!component)
            continue;
        const std::string key = Bytes(path);
        const QString prop = path.mid(dot + 1);
        auto* w = qobject_cast<QWidget*>(component);
        if (prop == QLatin1String("Checked")) {
            if (auto* b = qobject_cast<QAbstractButton*>(component))
                ini->WriteBool(section, key, b->isChecked());
            else if (auto* a = qobject_cast<QAction*>(component))
                ini->WriteBool(section, key, a->isChecked());
        } else if (prop == QLatin1String("Text")) {
            // The branches mirror RestoreFormPlacement's order, so each control is read from where
            // it was written.
            QString text;
            if (auto* c = qobject_cast<QComboBox*>(component))
                text = c->currentText();
            else if (auto* pt = qobject_cast<QPlainTextEdit*>(component))
                text = pt->toPlainText();
            else if (auto* te = qobject_cast<QTextEdit*>(component))
                text = te->toPlainText();
            else
                text = component->property("text").toString();
            ini->WriteString(section, key, Bytes(text));
        } else if (prop == QLatin1String("Caption")) {
            QString text;
            if (auto* g = qobject_cast<QGroupBox*>(component))
                text = g->title();
            else if (component->property("text").isValid())
                text = component->property("text").toString();
            else if (w)
                text = w->windowTitle();
            ini->WriteString(section, key, Bytes(text));
        } else if ((prop == QLatin1String("Width") || prop == QLatin1String("Height")) && w) {
            // Saves the widget's own size, including a splitter child's, which restore sets
            // through the splitter's sizes.
            ini->WriteInteger(section, key, prop == QLatin1String("Width") ? w->width() : w->height());
        } else if (prop == QLatin1String("ActivePage")) {
            // The current page is saved by its object name, the name restore looks it up by.
            if (auto* tabs = qobject_cast<QTabWidget*>(component))
                ini->WriteString(section, key, Bytes(PageName(tabs->currentWidget())));
            else if (auto* stack = qobject_cast<QStackedWidget*>(component))
                ini->WriteString(section, key, Bytes(PageName(stack->currentWidget())));
        } else if (prop == QLatin1String("ItemIndex")) {
            if (auto* c = qobject_cast<QComboBox*>(component))
                ini->WriteInteger(section, key, c->currentIndex());
        } else {
            QString qtName = prop;
            qtName[0] = qtName[0].toLower();
            // The property is read back through toString, so it is stored as text like the other
            // values.
            ini->WriteString(section, key, Bytes(component->property(qtName.toLatin1().constData()).toString()));
        }
    }
    return ini->UpdateFile();
}
