/*
 * A scroll area paints a PrintLayout's pages stacked vertically, scaled from layout dots to screen
 * pixels at the zoom. In the fitting modes, fit() derives the zoom from the viewport when pages
 * are shown and on every resize. setZoom clamps the zoom, keeps the scrolled place, resets the bar
 * ranges and emits zoomChanged. updateScrollBars sizes the content from the page size, the page
 * count and the gaps. paintEvent paints only the pages that cross the area being repainted.
 */
#include "platform/print/pagesview.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kGap = 12;   // pixels around and between the pages
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 8;

}  // namespace

PagesView::PagesView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // The content is painted by hand from the bars' values, so every scroll needs a repaint.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // This applies the initial mode's scroll bar policy.
    setMode(m_mode);
}

// A fitting zoom keeps the vertical bar on: a bar shown or hidden by the zoom it gave would
// change the width it fits, and the zoom again.
void PagesView::setMode(ZoomMode mode)
{
    m_mode = mode;
    setVerticalScrollBarPolicy(mode == CustomZoom ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

void PagesView::showPages(const PrintLayout &layout)
{
    m_layout = layout;
    fit();
    updateScrollBars();
    viewport()->update();
}

QSizeF PagesView::paperPixels() const
{
    const QSizeF mm = m_layout.page.fullRect(QPageLayout::Millimeter).size();
    // The size goes from millimetres to inches, then to pixels at the logical DPI: A4's 210 mm at
    // 96 dpi is about 794 px.
    return QSizeF(mm.width() / 25.4 * logicalDpiX(), mm.height() / 25.4 * logicalDpiY());
}

double PagesView::pageStep() const { return paperPixels().height() * m_zoom + kGap; }

void PagesView::setZoom(double zoom, ZoomMode mode)
{
    setMode(mode);
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The place in view stays in view.
    QScrollBar *bar = verticalScrollBar();
    // This is the fraction of the content at the view's middle. With value 500, page step 400 and
    // maximum 1600 it is 700/2000 = 0.35, and the same fraction is restored against the new range.
    const double at = bar->maximum() > 0 ? double(bar->value() + bar->pageStep() / 2) / (bar->maximum() + bar->pageStep()) : 0;
    m_zoom = zoom;
    updateScrollBars();
    bar->setValue(qRound(at * (bar->maximum() + bar->pageStep()) - bar->pageStep() / 2.0));
    viewport()->update();
    emit zoomChanged();
}

void PagesView::zoomIn(double factor) { setZoom(m_zoom * factor, CustomZoom); }
void PagesView::zoomOut(double factor) { setZoom(m_zoom / factor, CustomZoom); }
void PagesView::fitToWidth()
{
    setMode(FitToWidth);
    fit();
}

void PagesView::fitInView()
{
    setMode(FitInView);
    fit();
}

// A fitting zoom follows the paper and the view's size.
void PagesView::fit()
{
    const QSizeF paper = paperPixels();
    if (m_mode == CustomZoom || paper.isEmpty())
        return;
    // A gap is kept on each side of the page.
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    double zoom = room.width() / paper.width();
    if (m_mode == FitInView)
        zoom = std::min(zoom, room.height() / paper.height());
    // The tolerance skips re-setting an unchanged zoom, which would emit zoomChanged and move the
    // scroll again.
    if (std::abs(zoom - m_zoom) > 1e-9)
        setZoom(zoom, m_mode);
}

void PagesView::updateScrollBars()
{
    const QSizeF page = paperPixels() * m_zoom;
    // Taking 0.01 off before rounding up keeps 500.0000001 px from becoming 501 and forcing a
    // horizontal bar.
    const int width = qCeil(page.width() - 0.01) + 2 * kGap;   // a page fitted to the width needs no bar
    // The height is one step (page plus gap) for each page, plus the gap above the first page.
    const int height = qCeil(pageStep() * m_layout.pages.size()) + kGap;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // An arrow click scrolls a twentieth of a page, at least one pixel.
    verticalScrollBar()->setSingleStep(std::max(1, qRound(page.height() / 20)));
}

void PagesView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    fit();
    updateScrollBars();
}

void PagesView::paintEvent(QPaintEvent *event)
{
    // The count is reset even when nothing is painted.
    m_painted = 0;
    const QSizeF page = paperPixels() * m_zoom;
    if (m_layout.pages.isEmpty() || page.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double step = pageStep();
    // A page narrower than the view is centred. A wider page starts one gap from the left, moved
    // by the horizontal scroll.
    const double left = std::max<double>(kGap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const double top = kGap - verticalScrollBar()->value();
    const QRect area = event->rect();
    // Only the pages that cross the area to paint.
    const int first = std::max(0, int(std::floor((area.top() - top) / step)));
    const int last = std::min(int(m_layout.pages.size()) - 1, int(std::floor((area.bottom() - top) / step)));
    // The page's pixel width divided by its width in dots scales layout dots to screen pixels.
    const double dotsToPixels = page.width() / mmToDots(m_layout.page.fullRect(QPageLayout::Millimeter).width());
    for (int i = first; i <= last; ++i) {
        const QRectF paper(left, top + i * step, page.width(), page.height());
        // A translucent rectangle offset by 2 px gives each page a shadow.
        painter.fillRect(paper.translated(2, 2), QColor(0, 0, 0, 60));
        painter.fillRect(paper, Qt::white);
        painter.save();
        // The clip keeps text that runs past the paper from painting on the background.
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        painter.scale(dotsToPixels, dotsToPixels);
        paintPage(painter, m_layout.pages[i], logicalDpiY());
        painter.restore();
        ++m_painted;
    }
}

}  // namespace platform
