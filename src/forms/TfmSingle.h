// The dialog every one-record or one-task window is built on: a client panel for the window's
// controls above a bottom panel with OK and "Отмена"; a fixed dialog border, centred on its owner.
// The caller reads the result after the dialog closes.
#pragma once

#include <QDialog>

class QPushButton;
class QFrame;

namespace forms {

class TfmSingle : public QDialog {
    Q_OBJECT
public:
    explicit TfmSingle(QWidget* parent = nullptr);

    // Where the derived window places its controls.
    QWidget* clientPanel() const { return m_client; }
    QFrame* bottomPanel() const { return m_bottom; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_client;
    QFrame* m_bottom;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace forms
