// The toast's capsule as drawn: within its window whatever the text, and painted without a
// complaint from Qt while it slides and fades.

#include <QTest>

#include "Harness.h"
#include "OstraUI/VelmToast.h"

namespace {

using namespace ostra;
using namespace ostra_test;

// Shows a toast in a small window and checks that Qt reports no warning while it is painted, and
// that its capsule stays inside the window however long the text is. The first test gathers Qt's
// messages from just before the toast appears until it has gone. The second measures the capsule
// once the toast is at rest, then again after the window is halved.
class ToastLook : public KitTest {};

// Collects what Qt reports while it lives.
class QtMessages {
 public:
  // The pointer is set before the handler goes in, and the destructor undoes the two in reverse,
  // so the handler finds its collector while installed. One collector may live at a time.
  QtMessages() {
    current_ = this;
    previous_ = qInstallMessageHandler(&QtMessages::handle);
  }
  ~QtMessages() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
  }
  QtMessages(const QtMessages&) = delete;
  QtMessages& operator=(const QtMessages&) = delete;

  const QStringList& texts() const { return texts_; }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Warnings and worse are kept and not passed on to the previous handler, so they appear only
    // in the failure text below.
    if (current_ && type != QtDebugMsg && type != QtInfoMsg) current_->texts_ << text;
  }
  // Static because Qt takes a plain function as handler, which cannot carry an object.
  static QtMessages* current_;
  QtMessageHandler previous_ = nullptr;
  QStringList texts_;
};

QtMessages* QtMessages::current_ = nullptr;

TEST_F(ToastLook, SlidesInAndOutWithoutPainterWarnings) {
  Host host({480, 200});
  host.show();
  auto* toast = new VelmToast(&host);
  QtMessages messages;
  toast->setMessage(QStringLiteral("Moved 3 files to the Trash"));
  // Without a running animation the paints below would not catch the toast in motion.
  ASSERT_NE(toast->animation(), nullptr);
  // Painted on screen and into an image in the middle of the way in, at rest, and on the way out.
  QTest::qWait(100);
  host.repaint();
  grabImage(&host);
  ASSERT_TRUE(QTest::qWaitFor([toast] { return toast->animation() == nullptr; }, 5000));
  host.repaint();
  grabImage(&host);
  toast->setMessage(std::nullopt);
  QTest::qWait(100);
  host.repaint();
  grabImage(&host);
  ASSERT_TRUE(QTest::qWaitFor([toast] { return !toast->isVisible(); }, 5000));
  EXPECT_TRUE(messages.texts().isEmpty())
      << messages.texts().join(QStringLiteral("\n")).toStdString();
}

TEST_F(ToastLook, ATextWiderThanItsWindowWraps) {
  struct Case {
    const char* text;
    int hostWidth;
    bool wraps;
  };
  const Case cases[] = {
      {"Restored 3 files.", 480, false},
      {"Moved 1 files to the Trash (14 bytes). Undo with Ctrl+Z.", 900, false},
      {"Đã chuyển 1 file vào Thùng rác (14 bytes). Hoàn tác bằng Ctrl+Z.", 900, false},
      {"Moved 1,204 files to the Trash (3.2 GB, freed once the Trash is emptied). Ctrl+Z puts them "
       "back.",
       480, true},
      {"Could not restore "
       "/home/ana/Downloads/an-extremely-long-folder-name-without-any-spaces-in-it/report.pdf",
       320, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Host host({c.hostWidth, 300});
    host.show();
    auto* toast = new VelmToast(&host);
    toast->setMessage(QString::fromUtf8(c.text));
    ASSERT_TRUE(QTest::qWaitFor([toast] { return toast->animation() == nullptr; }, 5000));
    const QRect capsule(toast->mapTo(&host, toast->capsule()->pos()), toast->capsule()->size());
    EXPECT_GE(capsule.left(), 0);
    // QRect::right() is the last column inside, so 319 is the limit in a window 320 wide.
    EXPECT_LE(capsule.right(), host.width() - 1);
    EXPECT_EQ(host.height() - capsule.bottom() - 1, VelmToast::kBottomSpace);
    // The height of a capsule with one line of text: the font's height plus 16.
    const int oneLine = QFontMetrics(toast->capsule()->font()).height() + 16;
    if (c.wraps) EXPECT_GT(capsule.height(), oneLine);
    else EXPECT_EQ(capsule.height(), oneLine);
    // A narrower window later wraps the same text anew.
    host.resize(c.hostWidth / 2, 300);
    // Read straight after the resize, with no turn of the event loop, so the toast must have
    // followed within the resize itself.
    const QRect narrower(toast->mapTo(&host, toast->capsule()->pos()), toast->capsule()->size());
    EXPECT_GE(narrower.left(), 0);
    EXPECT_LE(narrower.right(), host.width() - 1);
  }
}

}  // namespace
