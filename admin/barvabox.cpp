/*
 * Fills a combo box with colour items whose data are Windows colour values and whose icons are
 * swatches of the matching QColor. The window colour comes first, then the twenty named colours of
 * kBarvy, then at most one extra item for a stored colour outside that list. setBarva picks or
 * adds the item, and barva and color read the current one.
 */
#include "admin/barvabox.h"

#include "platform/widgets/wincolor.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

struct Pojmenovana {
    int barva;   // Windows value
    const char *nazev;
};

const Pojmenovana kBarvy[] = {
    {0x000000, "Černá"},    {0x000080, "Kaštanová"},       {0x008000, "Zelená"},  {0x008080, "Olivová"},
    {0x800000, "Tmavě modrá"}, {0x800080, "Fialová"},      {0x808000, "Modrozelená"}, {0x808080, "Šedá"},
    {0xC0C0C0, "Stříbrná"}, {0x0000FF, "Červená"},         {0x00FF00, "Světle zelená"}, {0x00FFFF, "Žlutá"},
    {0xFF0000, "Modrá"},    {0xFF00FF, "Purpurová"},       {0xFFFF00, "Azurová"}, {0xFFFFFF, "Bílá"},
    {0xC0DCC0, "Mátová"},   {0xF0CAA6, "Nebesky modrá"},   {0xF0FBFF, "Krémová"}, {0xA4A0A0, "Středně šedá"},
};

QColor oknoColor() { return QApplication::palette().color(QPalette::Window); }

QIcon vzorek(const QColor &c)
{
    // A 16×12 swatch; the outline is drawn at width-1 and height-1 so it falls on the pixmap's
    // last column and row rather than outside it.
    QPixmap pix(16, 12);
    pix.fill(c);
    QPainter p(&pix);
    p.setPen(Qt::black);
    p.drawRect(0, 0, pix.width() - 1, pix.height() - 1);
    return QIcon(pix);
}

}  // namespace

BarvaBox::BarvaBox(QWidget *parent) : QComboBox(parent)
{
    addItem(vzorek(oknoColor()), QStringLiteral("Barva okna"), barvaOkna);
    for (const Pojmenovana &b : kBarvy)
        addItem(vzorek(platform::colorFromWindows(b.barva, oknoColor())), QString::fromUtf8(b.nazev), b.barva);
    setCurrentIndex(0);
}

void BarvaBox::setBarva(qint64 windowsColor)
{
    // System colours show as the window colour.
    const int value = windowsColor < 0 || windowsColor > 0xFFFFFF ? barvaOkna : int(windowsColor);
    int i = findData(value);
    if (i < 0) {
        // Only items past the window item and the twenty named ones are removed, so a second
        // custom colour replaces the first: setBarva(0x123456) then setBarva(0x654321) leaves 22
        // items, the last one the newer colour.
        while (count() > 1 + int(std::size(kBarvy)))   // one stored colour of its own at a time
            removeItem(count() - 1);
        addItem(vzorek(platform::colorFromWindows(value, oknoColor())), QStringLiteral("Vlastní"), value);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

int BarvaBox::barva() const { return currentData().toInt(); }

QColor BarvaBox::color() const { return platform::colorFromWindows(barva(), oknoColor()); }
