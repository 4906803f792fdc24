#include "client/forms/FormTools.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "client/core/SkyvaneSettings.h"
#include "client/visual/Color32.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace {

void centreIn(QWidget* form, const QRect& area)
{
    QRect frame = form->frameGeometry();
    frame.moveCenter(area.center());
    form->move(frame.topLeft());
}

// A window larger than the main window, centred on it, would reach over the
// screen's edge: its title bar, to move it by, stays on the screen.
void keepOnScreen(QWidget* form)
{
    const QWidget* parent = form->parentWidget();
    QScreen* screen = parent ? parent->window()->screen() : form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = form->frameGeometry();
    frame.moveLeft(std::max(std::min(frame.left(), area.right() + 1 - frame.width()), area.left()));
    frame.moveTop(std::max(std::min(frame.top(), area.bottom() + 1 - frame.height()), area.top()));
    form->move(frame.topLeft());
}

// Places its window once, as it is first shown: left to the window manager,
// a window could open reaching over the screen's lower edge.
class FirstShowPlacement : public QObject
{
public:
    explicit FirstShowPlacement(QWidget* form) : QObject(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* form = static_cast<QWidget*>(watched);
            centreOnMainForm(form);
            keepOnScreen(form);
            form->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void clearChoice(QButtonGroup* group)
{
    QAbstractButton* checked = group->checkedButton();
    if (!checked)
        return;
    // An exclusive group never lets its last checked button go.
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    checked->setChecked(false);
    group->setExclusive(exclusive);
}

QString controllerEditorProgram()
{
    QString folder = SkyvaneSettings().dirVktEdit().trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // Without a program-files folder the default would name a folder under the working directory.
        const QString programFiles = GetShellFolder(21);
        if (programFiles.isEmpty())
            return QString();
        folder = QDir(programFiles).filePath(QStringLiteral("brightmoor/vktedit"));
    }
    const QString program = QDir(folder).filePath(QStringLiteral("vktedit"));
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? program : QString();
}

bool printView(QGraphicsView* view, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!view || !painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    QSize size = view->viewport()->size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    view->render(&painter, QRectF(page.topLeft(), size));
    return painter.end();
}

void previewView(QGraphicsView* view, const QString& title, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [view](QPrinter* target) { printView(view, *target); });
    preview.exec();
}

void applyFormColor(QWidget* form, TColor color)
{
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
}

void centreOnMainForm(QWidget* form)
{
    const QWidget* parent = form->parentWidget();
    const QWidget* main = parent ? parent->window() : nullptr;
    if (!main || !main->isVisible()) {
        centreOnDesktop(form);
        return;
    }
    // Right after its show a maximised window may not have taken its screen yet
    // and still reports the place it had before; the screen it fills is certain.
    if (main->isMaximized() && main->screen())
        centreIn(form, main->screen()->availableGeometry());
    else
        centreIn(form, main->frameGeometry());
}

void centreOnDesktop(QWidget* form)
{
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (screen)
        centreIn(form, screen->availableGeometry());
}

void centreOnMainFormAtFirstShow(QWidget* form)
{
    new FirstShowPlacement(form);
}

QString versionLabelText()
{
    return QStringLiteral("Version ") + GetVersionInfo(9);
}

QString compileTimeLabelText()
{
    // A fixed text, as these windows have always shown it; this build's own
    // stamp is in the version block's comments (GetVersionInfo(10)).
    return QStringLiteral("27 Jan 2014 / 08:24:17");
}

} // namespace client
