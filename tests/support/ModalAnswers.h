#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Answers the modal dialogs of one kind that open while it lives, as a user
// waiting in front of them would: each one, once it shows, is handed to the
// answer, which closes it. A dialog that opens in a blocking call is answered
// from within that call.
template <class Dialog> class ModalAnswers
{
public:
    explicit ModalAnswers(std::function<void(Dialog&)> answer, int pollMs = 10) : m_answer(std::move(answer))
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            ++answered;
            m_answer(*dialog);
        });
        m_poll.start(pollMs);
    }

    // How many dialogs were answered.
    int answered = 0;

private:
    std::function<void(Dialog&)> m_answer;
    QTimer m_poll;
};
