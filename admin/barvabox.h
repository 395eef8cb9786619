#pragma once

#include <QComboBox>
#include <QColor>

// Colour picker of a meal kind: the window colour, the standard colours by name, and the
// stored colour when it is none of them. Values are Windows colour values (0x00BBGGRR).
class BarvaBox : public QComboBox {
    Q_OBJECT
public:
    // The window colour as Windows keeps it: a system colour, not a mix.
    static constexpr int barvaOkna = int(0x80000005u);

    explicit BarvaBox(QWidget *parent = nullptr);

    void setBarva(qint64 windowsColor);
    int barva() const;
    QColor color() const;
};
