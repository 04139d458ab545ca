// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>
#include <QLineEdit>

class CountdownClock;
class PictureBox;
class QLabel;
class WheelHook;
class sGraphicsButton;

// The set-time dialog: hours and minutes, typed or stepped by the mouse wheel, confirmed with
// OK into PresetSeconds and the clock's time text. Borderless, off the taskbar, topmost while it
// is loaded; the coloured strip at its top moves it.
class Form2 : public QDialog
{
    Q_OBJECT

public:
    // Constructing the dialog is its Load: topmost, wheel hook installed.
    Form2(CountdownClock &clock, sGraphicsButton &setTimeButton, QWidget *parent = nullptr);
    ~Form2() override;

    QLineEdit *Text1() const { return m_text1; }
    QLineEdit *Text2() const { return m_text2; }

    // Shown modally, it finishes once it is unloaded by OK or its close button. Every way out
    // of it unloads it first.
    void done(int result) override;
    // A close by the window system is the close button's.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Form2KeyCommand's keys click OK or the close button; no other key unloads the dialog.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    void Unload();
    void Text1Change();
    void Text2Change();
    void WheelDown();
    void WheelUp();
    void okClicked();
    void closeClicked();

    void createControls();
    void placeButton(sGraphicsButton *button, const QString &name, QPoint position);
    QLineEdit *createTimeBox(const QString &toolTip, QPoint position);
    QLineEdit *timeBox(bool hours) const { return hours ? m_text1 : m_text2; }

    CountdownClock &m_clock;
    sGraphicsButton &m_setTimeButton;
    PictureBox *m_picture1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_text2 = nullptr;
    sGraphicsButton *m_okButton = nullptr;
    sGraphicsButton *m_closeButton = nullptr;
    WheelHook *m_wheelHook = nullptr;
    bool m_loaded = false;
};
