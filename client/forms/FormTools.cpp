#include "client/forms/FormTools.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "client/visual/Color32.h"

namespace client {

namespace {

void centreIn(QWidget* form, const QRect& area)
{
    QRect frame = form->frameGeometry();
    frame.moveCenter(area.center());
    form->move(frame.topLeft());
}

} // namespace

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
    if (parent && parent->window()->isVisible())
        centreIn(form, parent->window()->frameGeometry());
    else
        centreOnDesktop(form);
}

void centreOnDesktop(QWidget* form)
{
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (screen)
        centreIn(form, screen->availableGeometry());
}

} // namespace client
