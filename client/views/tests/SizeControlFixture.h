#pragma once

#include <memory>

#include <QLineEdit>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include "client/views/TElevatorScrollBox.h"
#include "client/visual/TMiniElevatorImage.h"

namespace client {

// A plain window holding one view: its name strip, a top-aligned picture
// "Top1", a free picture "Lift1" and a nested view "Nested" with a picture
// "Inner"; below the view an editor, which keeps its own keys.
struct SizeControlFixture
{
    std::unique_ptr<QWidget> window;
    TElevatorScrollBox* view = nullptr;
    TMiniElevatorImage* top = nullptr;
    TMiniElevatorImage* lift = nullptr;
    TElevatorScrollBox* nested = nullptr;
    TMiniElevatorImage* inner = nullptr;
    QLineEdit* editor = nullptr;

    static constexpr QRect LiftBounds{60, 100, 100, 80};
    static constexpr QRect InnerBounds{20, 40, 80, 60};

    static TMiniElevatorImage* picture(TElevatorScrollBox* box, const QString& name, const QRect& bounds, TAlign align)
    {
        auto* made = new TMiniElevatorImage;
        made->setObjectName(name);
        made->SetAlign(align);
        made->setGeometry(bounds);
        box->AddImage(made, name);
        return made;
    }

    void build()
    {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("View"));
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(40, 40, 40, 10);
        view = new TElevatorScrollBox;
        view->setObjectName(QStringLiteral("MainElevatorBox"));
        view->SetNameLabelText(QStringLiteral("Campus"));
        layout->addWidget(view, 1);
        editor = new QLineEdit;
        layout->addWidget(editor);
        window->resize(640, 480);
        top = picture(view, QStringLiteral("Top1"), QRect(0, 0, 100, 40), TAlign::alTop);
        lift = picture(view, QStringLiteral("Lift1"), LiftBounds, TAlign::alNone);
        nested = view->AddSubBox(300, 150);
        nested->setObjectName(QStringLiteral("Nested"));
        nested->SetNameLabelText(QStringLiteral("Nested"));
        nested->resize(220, 180);
        inner = picture(nested, QStringLiteral("Inner"), InnerBounds, TAlign::alNone);
    }

    bool show()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
};

// Waits until the calls queued so far have run: what they would have done is
// done then.
inline bool runQueued()
{
    bool done = false;
    QMetaObject::invokeMethod(
        qApp, [&done] { done = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&done] { return done; });
}

} // namespace client
