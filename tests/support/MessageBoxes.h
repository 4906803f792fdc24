#pragma once

// Answers the message boxes the client opens while a test runs, as a user
// reading them would.
#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace client {

// Answers every message box that opens while it lives and keeps what each one
// said. Without an answer a box is accepted as it stands; with one, a box is
// answered with the next of answers, else with that answer; a box without
// that button gets its OK, and one without OK is closed.
class MessageBoxes
{
public:
    MessageBoxes() : MessageBoxes(QMessageBox::NoButton) {}
    explicit MessageBoxes(QMessageBox::StandardButton answer) : m_answer(answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible())
                answerBox(box);
        });
        m_poll.start(10);
    }

    void answerWith(QMessageBox::StandardButton answer) { m_answer = answer; }

    QList<QMessageBox::StandardButton> answers;
    QStringList titles;
    QStringList texts;
    // The captions of each box's buttons, without their '&' and sorted.
    QList<QStringList> buttons;

private:
    void answerBox(QMessageBox* box)
    {
        titles << box->windowTitle();
        texts << box->text();
        QStringList captions;
        for (const QAbstractButton* button : box->buttons())
            captions << button->text().remove(QLatin1Char('&'));
        captions.sort();
        buttons << captions;
        const QMessageBox::StandardButton answer = answers.isEmpty() ? m_answer : answers.takeFirst();
        if (answer == QMessageBox::NoButton) {
            box->accept();
            return;
        }
        QAbstractButton* button = box->button(answer);
        if (!button)
            button = box->button(QMessageBox::Ok);
        if (button)
            button->click();
        else
            box->reject();
    }

    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
};

} // namespace client
