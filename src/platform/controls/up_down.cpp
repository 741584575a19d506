/*
 * Keeps an integer between two bounds and moves it by one from the buttons or from the arrow keys
 * of the associated edit. Both routes end in step, which prefers the number in the edit over the
 * stored one, clamps the sum and writes it back.
 */
#include "platform/controls/up_down.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/controls/edit.h"

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {m_up, m_down}) {
        // A click leaves the keyboard focus where it was, so typing in the edit can go on.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setAccessibleName(QStringLiteral("Augmenter"));
    m_down->setAccessibleName(QStringLiteral("Diminuer"));
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void TUpDown::setAssociate(TEdit* edit)
{
    if (m_edit)
        m_edit->removeEventFilter(this);
    m_edit = edit;
    if (m_edit)
        m_edit->installEventFilter(this);
}

void TUpDown::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
    // Needs min <= max, as std::clamp does. The edit keeps its old text until the next step.
    m_position = std::clamp(m_position, m_min, m_max);
}

void TUpDown::step(int delta)
{
    // A number typed into the edit within the range is where the step starts from.
    if (m_edit) {
        bool ok = false;
        const int typed = m_edit->Text().toInt(&ok);
        // With range 0 to 100 and position 7, a typed 250 is ignored and a step up gives 8.
        if (ok && typed >= m_min && typed <= m_max)
            m_position = typed;
    }
    m_position = std::clamp(m_position + delta, m_min, m_max);
    if (m_edit)
        m_edit->setText(QString::number(m_position));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? +1 : -1);
            // Consumes the key, so the edit does not handle it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
