// The child frame's parts that the editor's own frames leave unused: requests
// through bridges and a broadcaster, OnCreate after the translation hook, and
// the Enter-key handlers.
#include <gtest/gtest.h>

#include "support/Cursrmn.h"
#include "support/Errlog.h"
#include "support/rqstBroadcast.h"
#include "support/ui/ChldFrame.h"
#include "support/ui/InherTrans.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Records the name of every request it handles and throws on "Fail", so a broadcast's reach and
// its stop on error can be seen.
class TAnsweringFrame : public TChildFrame {
    Q_OBJECT
public:
    using TChildFrame::TChildFrame;
    void HandleRequest(TRequest* Request) override
    {
        Heard += QString::fromStdString(Request->Name);
        if (Request->Name == "Fail")
            throw std::runtime_error("no answer");
    }
    QStringList Heard;
};

class TCaptionedFrame : public TChildFrame {
    Q_OBJECT
public:
    TCaptionedFrame()
    {
        auto* layout = new QVBoxLayout(this);
        title = new QLabel(QStringLiteral("Title"), this);
        title->setObjectName(QStringLiteral("lblTitle"));
        layout->addWidget(title);
        pages = new QTabWidget(this);
        pages->setObjectName(QStringLiteral("pages"));
        pages->addTab(new QWidget, QStringLiteral("One"));
        pages->addTab(new QWidget, QStringLiteral("Two"));
        pages->setCurrentIndex(1);
        layout->addWidget(pages);
        // OnCreate copies the title's text at that moment, so the list shows both how often
        // OnCreate fires and whether translation had already run.
        connect(this, &TChildFrame::OnCreate, this, [this] { TitleAtCreate += title->text(); });
    }
    QLabel* title;
    QTabWidget* pages;
    QStringList TitleAtCreate;
};

// Logs each lookup as section/component.property and answers only for the title and the first tab
// of the CaptionedFrame section. The empty answer leaves other texts as they are, as the second
// tab's kept "Two" shows.
struct RecordingTranslator : TFrameTranslator {
    QStringList Asked;
    QString Translate(const QString& section, const QString& component, const QString& property,
                      const QString& text) override
    {
        Asked += section + "/" + component + "." + property;
        if (section == "CaptionedFrame" && component == "lblTitle")
            return QStringLiteral("Заголовок");
        if (section == "CaptionedFrame" && component == "pages_tp_0")
            return QStringLiteral("Первая");
        return {};
    }
};

// Hands every key pressed in a control to the frame's Enter handler.
struct EnterKeys : QObject {
    explicit EnterKeys(TChildFrame* frame) : Frame(frame) {}
    // Returns true, and so eats the key, only when KeyDownNextControl has set code to 0; other
    // keys reach the control unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key();
        Frame->KeyDownNextControl(static_cast<QWidget*>(watched), code, key->modifiers());
        return code == 0;
    }
    TChildFrame* Frame;
};

}  // namespace

TEST(ChildFrameRequests, BroadcastReachesEveryListedFrameAndAFailureNamesTheRequest)
{
    TAnsweringFrame sender, first, second;
    QApplication::processEvents();  // construction completes
    // The bridge is named after the frame's class.
    EXPECT_EQ(first.RequestorBridge().GetName(), "TAnsweringFrame");

    // The sender lists only the other two frames, so it hears nothing of its own broadcast.
    sender.Broadcaster().Add(&first.RequestorBridge());
    sender.Broadcaster().Add(&second.RequestorBridge());
    TRequest refresh("Refresh");
    sender.BroadcastRequest(&refresh);
    EXPECT_EQ(first.Heard, QStringList{"Refresh"});
    EXPECT_EQ(second.Heard, QStringList{"Refresh"});
    EXPECT_TRUE(sender.Heard.isEmpty());
    // Depth 0 means the busy cursor shown during the round has been taken away again.
    EXPECT_EQ(CursorManager().Depth(), 0);

    // The first handler fails: the round ends, the hourglass goes.
    TRequest fail("Fail");
    // The failure comes out as EStackTrace, whose text names the broadcaster's Notify step and the
    // request. The handler's own message is kept in InnerMessage, and second never hears "Fail".
    try {
        sender.BroadcastRequest(&fail);
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const EStackTrace& e) {
        EXPECT_NE(std::string(e.what()).find("TRqstBroadcaster.Notify : Fail"), std::string::npos) << e.what();
        EXPECT_EQ(e.InnerMessage, "no answer");
    }
    EXPECT_EQ(second.Heard, QStringList{"Refresh"});
    EXPECT_EQ(CursorManager().Depth(), 0);

    // The two reserved queries give fixed answers: false and true.
    EXPECT_FALSE(sender.ReservedQueryFalse());
    EXPECT_TRUE(sender.ReservedQueryTrue());
}

TEST(ChildFrameTranslation, TranslatorSeesEachClassOfTheFrameBeforeOnCreate)
{
    RecordingTranslator translator;
    // The translator is global, so it is cleared right after the frame is built and first shown;
    // later tests then build untranslated frames.
    SetFrameTranslator(&translator);
    TCaptionedFrame frame;
    frame.show();
    QApplication::processEvents();
    SetFrameTranslator(nullptr);

    EXPECT_EQ(frame.title->text(), QStringLiteral("Заголовок"));
    EXPECT_EQ(frame.pages->tabText(0), QStringLiteral("Первая"));
    EXPECT_EQ(frame.pages->tabText(1), QStringLiteral("Two"));
    // Translating the tab texts leaves the current tab where the constructor put it.
    EXPECT_EQ(frame.pages->currentIndex(), 1);
    EXPECT_EQ(frame.TitleAtCreate, QStringList{QStringLiteral("Заголовок")});  // once, translated
    ASSERT_FALSE(translator.Asked.isEmpty());
    // The first lookup uses the base class's section, ChildFrame. Every ChildFrame lookup, up to
    // the last tab, comes before the first CaptionedFrame one, so each class of the frame is
    // translated in turn, base first.
    EXPECT_EQ(translator.Asked.first(), "ChildFrame/lblTitle.Caption");
    EXPECT_TRUE(translator.Asked.contains("CaptionedFrame/lblTitle.Caption"));
    EXPECT_LT(translator.Asked.lastIndexOf("ChildFrame/pages_tp_1.Caption"),
              translator.Asked.indexOf("CaptionedFrame/lblTitle.Caption"));
}

TEST(ChildFrameEnterKey, EnterMovesTheFocusToTheNextControlAndIsEaten)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* frame = new TChildFrame(&window);
    auto* inner = new QVBoxLayout(frame);
    auto* first = new QLineEdit(frame);
    auto* second = new QLineEdit(frame);
    inner->addWidget(first);
    inner->addWidget(second);
    layout->addWidget(frame);
    EnterKeys keys(frame);
    first->installEventFilter(&keys);
    window.show();
    window.activateWindow();
    // Focus settles only in an active window, so the test waits for activation before it checks
    // the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), first);

    QTest::keyClicks(QApplication::focusWidget(), "ab");
    // Return goes through the filter, where the frame moves focus to the next control and the key
    // is eaten, so the line keeps only "ab".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(first->text(), "ab");

    // KeyPressEatEnter swallows a typed carriage return (13) by replacing it with 0.
    QChar typed(13);
    TChildFrame::KeyPressEatEnter(first, typed);
    EXPECT_EQ(typed, QChar(0));
}

#include "ChldFrame_dormant_test.moc"
