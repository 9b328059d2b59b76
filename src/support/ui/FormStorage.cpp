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

#include <algorithm>

namespace {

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
    if (auto* splitter = qobject_cast<QSplitter*>(w->parentWidget())) {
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
    if (width)
        w->resize(value, w->height());
    else
        w->resize(w->width(), value);
}

QString PageName(QWidget* page)
{
    return page ? page->objectName() : QString();
}

// A window is on a screen when the top of its client area shows there, at
// least 100 by 50 pixels of it (all of it when smaller), so that its title
// bar can be reached.
bool OnScreen(const QRect& r, const QRect& area)
{
    const QRect shown = r.intersected(area);
    return !shown.isEmpty() && shown.top() == r.top() && shown.width() >= std::min(100, r.width()) &&
           shown.height() >= std::min(50, r.height());
}

// A stored place that no screen shows any more (a screen gone, a smaller
// desktop) comes whole onto the primary screen, as near to it as it fits.
QRect OntoAScreen(const QRect& r)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (OnScreen(r, screen->availableGeometry()))
            return r;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return r;
    const QRect area = primary->availableGeometry();
    QRect placed(r.topLeft(), r.size().boundedTo(area.size()));
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() + 1 - placed.height()));
    return placed;
}

}  // namespace

TFormStorage::TFormStorage(QWidget* owner) : m_owner(owner) {}

std::string TFormStorage::FileName() const
{
    return IniFileName.empty() ? AppName().IniFileName() : IniFileName;
}

QObject* TFormStorage::FindComponent(const QString& name) const
{
    if (!m_owner)
        return nullptr;
    if (m_owner->objectName() == name)
        return m_owner;
    return m_owner->findChild<QObject*>(name);
}

void TFormStorage::RestoreFormPlacement()
{
    const auto ini = TMemIniFile::Shared(FileName());
    ini->Refresh();
    const std::string& section = IniSection;
    if (StoreWindowPlacement && m_owner && ini->ValueExists(section, "Width")) {
        const QRect r(ini->ReadInteger(section, "Left", m_owner->x()), ini->ReadInteger(section, "Top", m_owner->y()),
                      ini->ReadInteger(section, "Width", m_owner->width()),
                      ini->ReadInteger(section, "Height", m_owner->height()));
        // The stored place is the client area's (the normal geometry): set as
        // such, the window manager puts its frame around it. A move() would put
        // the frame's corner there, and the window would creep down by its
        // title bar at every start.
        m_owner->setGeometry(OntoAScreen(r));
        if (ini->ReadBool(section, "Maximized", false))
            m_owner->setWindowState(m_owner->windowState() | Qt::WindowMaximized);
    }
    for (const QString& path : StoredProps) {
        const int dot = path.indexOf('.');
        if (dot <= 0)
            continue;
        const std::string key = Bytes(path);
        if (!ini->ValueExists(section, key))
            continue;
        QObject* component = FindComponent(path.left(dot));
        if (!component)
            continue;
        const QString prop = path.mid(dot + 1);
        const QString value = Text(ini->ReadString(section, key, ""));
        auto* w = qobject_cast<QWidget*>(component);
        if (prop == QLatin1String("Checked")) {
            const bool on = ini->ReadBool(section, key, false);
            if (auto* b = qobject_cast<QAbstractButton*>(component))
                b->setChecked(on);
            else if (auto* a = qobject_cast<QAction*>(component))
                a->setChecked(on);
        } else if (prop == QLatin1String("Text")) {
            if (auto* c = qobject_cast<QComboBox*>(component))
                c->setEditText(value);
            else if (auto* pt = qobject_cast<QPlainTextEdit*>(component))
                pt->setPlainText(value);
            else if (auto* te = qobject_cast<QTextEdit*>(component))
                te->setPlainText(value);
            else
                component->setProperty("text", value);
        } else if (prop == QLatin1String("Caption")) {
            if (auto* g = qobject_cast<QGroupBox*>(component))
                g->setTitle(value);
            else if (component->property("text").isValid())
                component->setProperty("text", value);
            else if (w)
                w->setWindowTitle(value);
        } else if ((prop == QLatin1String("Width") || prop == QLatin1String("Height")) && w) {
            SetExtent(w, prop == QLatin1String("Width"), ini->ReadInteger(section, key, 0));
        } else if (prop == QLatin1String("ActivePage")) {
            if (auto* tabs = qobject_cast<QTabWidget*>(component)) {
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
            ini->WriteInteger(section, key, prop == QLatin1String("Width") ? w->width() : w->height());
        } else if (prop == QLatin1String("ActivePage")) {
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
            ini->WriteString(section, key, Bytes(component->property(qtName.toLatin1().constData()).toString()));
        }
    }
    return ini->UpdateFile();
}
