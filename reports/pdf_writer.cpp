// The printed form of a report, drawn with cairo's PDF surface and pango
// (see document.h). Deterministic and without any dialog: the same document
// always gives the same pages.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "reports/document.h"
#include "reports/logo_image.h"
#include "reports/printable_text.h"
#include "reports/whole_file.h"

namespace reports {
namespace {

constexpr double kPageWidth = 595.28;  // A4 in points
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 40;
constexpr double kRowHeight = 14;
constexpr double kLineStep = 10;     // each further line of a wrapped cell
constexpr double kHeadHeight = 24;   // the column headings, on up to two lines
constexpr double kTableTop = 156;
constexpr double kTableBottom = kPageHeight - 60;
constexpr double kCellPadding = 4;

struct CairoDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct GDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
struct FontDeleter {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// One printed line of the table: a section heading or a row, and its
// height (a long label wraps onto a second line rather than losing its end).
struct PrintLine {
  const DocRow* row = nullptr;
  std::string heading;
  double height = kRowHeight;
};

constexpr int kMaxCellLines = 2;

class Painter {
 public:
  explicit Painter(cairo_t* cr) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {}

  // Draws `text` in a box of `width` at (x, y): bold or not, right-aligned
  // or not, wrapped on up to `lines` lines, the last one cut with an
  // ellipsis when the text is still too long.
  void text(const std::string& text, double x, double y, double width, double size, bool bold, bool right,
            bool centre = false, int lines = 1) {
    PangoLayout* layout = lay_out(text, width, size, bold, lines);
    pango_layout_set_alignment(layout, centre ? PANGO_ALIGN_CENTER : right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout);
  }

  // How many lines (at most `lines`) `text` takes in a box of `width`.
  int line_count(const std::string& text, double width, double size, bool bold, int lines) {
    return pango_layout_get_line_count(lay_out(text, width, size, bold, lines));
  }

  void fill(double x, double y, double w, double h, double grey) {
    cairo_set_source_rgb(cr_, grey, grey, grey);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
  }

  void rule(double x1, double y, double x2) {
    cairo_set_line_width(cr_, 0.5);
    cairo_move_to(cr_, x1, y);
    cairo_line_to(cr_, x2, y);
    cairo_stroke(cr_);
  }

  void colour(double r, double g, double b) { cairo_set_source_rgb(cr_, r, g, b); }

 private:
  PangoLayout* lay_out(const std::string& text, double width, double size, bool bold, int lines) {
    std::unique_ptr<PangoFontDescription, FontDeleter> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), "DejaVu Sans");
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    PangoLayout* layout = layout_.get();
    pango_layout_set_font_description(layout, font.get());
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, -lines);  // negative: a number of lines
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    // A character cairo cannot put in a PDF would break the whole file.
    const std::string printable = printable_text(text);
    pango_layout_set_text(layout, printable.c_str(), -1);
    return layout;
  }

  cairo_t* cr_;
  std::unique_ptr<PangoLayout, GDeleter> layout_;
};

std::vector<double> column_widths(const Document& document) {
  double total = 0;
  for (const DocColumn& column : document.columns) total += column.weight;
  std::vector<double> widths;
  const double usable = kPageWidth - 2 * kMargin;
  for (const DocColumn& column : document.columns) widths.push_back(usable * column.weight / (total > 0 ? total : 1));
  return widths;
}

// The text a cell prints.
std::string cell_text(const Cell& cell) { return cell.number ? format_number(*cell.number) : cell.text; }

double row_height(Painter& paint, const Document& document, const std::vector<double>& widths, const DocRow& row) {
  int lines = 1;
  for (std::size_t i = 0; i < document.columns.size() && i < row.cells.size(); ++i) {
    if (row.cells[i].number) continue;
    lines = std::max(lines, paint.line_count(row.cells[i].text, widths[i] - 2 * kCellPadding, 8, row.bold,
                                             kMaxCellLines));
  }
  return kRowHeight + (lines - 1) * kLineStep;
}

std::vector<PrintLine> print_lines(Painter& paint, const Document& document, const std::vector<double>& widths) {
  std::vector<PrintLine> lines;
  std::string section;
  for (const DocRow& row : document.rows) {
    if (!row.section.empty() && row.section != section) {
      section = row.section;
      lines.push_back({nullptr, section, kRowHeight});
    }
    lines.push_back({&row, "", row_height(paint, document, widths, row)});
  }
  return lines;
}

// The printed lines cut into pages by height: the index of each page's
// first line, and the end.
std::vector<std::size_t> page_starts(const std::vector<PrintLine>& lines) {
  std::vector<std::size_t> starts{0};
  double y = kTableTop;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (y + lines[i].height > kTableBottom && i > starts.back()) {
      starts.push_back(i);
      y = kTableTop;
    }
    y += lines[i].height;
  }
  starts.push_back(lines.size());
  return starts;
}

// Draws `logo` in the box of `width` × `height` at (x, y), its proportions
// kept; answers the width it took (0 for no logo).
double draw_logo(cairo_t* cr, cairo_surface_t* logo, double x, double y, double width, double height) {
  if (logo == nullptr) return 0;
  const double w = cairo_image_surface_get_width(logo);
  const double h = cairo_image_surface_get_height(logo);
  if (w <= 0 || h <= 0) return 0;
  const double scale = std::min(width / w, height / h);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, logo, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return w * scale;
}

void draw_page_head(Painter& paint, cairo_t* cr, cairo_surface_t* logo, const Document& document,
                    const std::vector<double>& widths) {
  const double width = kPageWidth - 2 * kMargin;
  // The logo fits beside the company's block, above the title.
  const double logo_width = draw_logo(cr, logo, kMargin, kMargin - 4, 90, 28);
  const double left = kMargin + (logo_width > 0 ? logo_width + 8 : 0);
  paint.text(document.company, left, kMargin, width / 2, 10, true, false);
  // Two short lines fit between the company's name and the title.
  for (std::size_t i = 0; i < document.company_lines.size() && i < 2; ++i) {
    paint.text(document.company_lines[i], left, kMargin + 13 + 9 * static_cast<double>(i), width * 0.7, 7, false,
               false);
  }
  paint.text("Tamarel — SYSCOHADA révisé", kMargin + width / 2, kMargin, width / 2, 8, false, true);
  paint.text(document.title, kMargin, kMargin + 30, width, 16, true, false, true);
  paint.text(document.period, kMargin, kMargin + 54, width, 10, false, false, true);
  if (document.provisional) {
    paint.colour(0.75, 0.1, 0.1);
    paint.text("PROVISOIRE — brouillard inclus (écritures non validées)", kMargin, kMargin + 72, width, 9, true,
               false, true);
    paint.colour(0, 0, 0);
  } else if (!document.addressee.empty()) {
    paint.text(document.addressee, kMargin, kMargin + 72, width, 9, false, false, true);
  }
  // Headings too long for their column ("Solde débiteur") take two lines,
  // set on the band's lower edge like one-line headings.
  double x = kMargin;
  paint.fill(kMargin, kTableTop - kHeadHeight - 2, width, kHeadHeight + 2, 0.88);
  for (std::size_t i = 0; i < document.columns.size(); ++i) {
    const double inner = widths[i] - 2 * kCellPadding;
    const int lines = paint.line_count(document.columns[i].name, inner, 8, true, kMaxCellLines);
    paint.text(document.columns[i].name, x + kCellPadding, kTableTop - kRowHeight - (lines - 1) * kLineStep, inner, 8,
               true, document.columns[i].numeric, false, kMaxCellLines);
    x += widths[i];
  }
}

void draw_line(Painter& paint, const Document& document, const std::vector<double>& widths, const PrintLine& line,
               double y) {
  const double width = kPageWidth - 2 * kMargin;
  if (!line.row) {
    paint.fill(kMargin, y, width, kRowHeight, 0.95);
    paint.text(line.heading, kMargin + kCellPadding, y + 2, width, 8.5, true, false);
    return;
  }
  double x = kMargin;
  for (std::size_t i = 0; i < document.columns.size() && i < line.row->cells.size(); ++i) {
    const Cell& cell = line.row->cells[i];
    paint.text(cell_text(cell), x + kCellPadding, y + 2, widths[i] - 2 * kCellPadding, 8, line.row->bold,
               document.columns[i].numeric, false, cell.number ? 1 : kMaxCellLines);
    x += widths[i];
  }
  if (line.row->bold) paint.rule(kMargin, y, kMargin + width);
}

// The closing lines below the table's end `y`, kept above the foot.
void draw_closing(Painter& paint, const Document& document, double y) {
  const double width = kPageWidth - 2 * kMargin;
  double at = std::min(y + 14, kTableBottom - 14 * static_cast<double>(document.closing.size()));
  for (const std::string& line : document.closing) {
    paint.text(line, kMargin, at, width, 9, false, false, false, 2);
    at += 14;
  }
}

cairo_status_t write_to(void* file, const unsigned char* data, unsigned int length) {
  const bool written = std::fwrite(data, 1, length, static_cast<std::FILE*>(file)) == length;
  return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Draws every page of `document` to `file`; false when cairo failed.
bool draw_pdf(const Document& document, std::FILE* file) {
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
      cairo_pdf_surface_create_for_stream(write_to, file, kPageWidth, kPageHeight));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, printable_text(document.title).c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Tamarel");
  {
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    Painter paint(cr.get());
    const std::vector<double> widths = column_widths(document);
    const std::vector<PrintLine> lines = print_lines(paint, document, widths);
    const std::vector<std::size_t> starts = page_starts(lines);
    const LogoSurface logo = document.logo.empty() ? nullptr : logo_surface(document.logo);
    const std::size_t pages = starts.size() - 1;
    for (std::size_t page = 0; page < pages; ++page) {
      draw_page_head(paint, cr.get(), logo.get(), document, widths);
      double y = kTableTop;
      for (std::size_t i = starts[page]; i < starts[page + 1]; ++i) {
        draw_line(paint, document, widths, lines[i], y);
        y += lines[i].height;
      }
      if (lines.empty()) paint.text("Aucun mouvement sur la période.", kMargin, kTableTop + 4, 300, 9, false, false);
      if (page + 1 == pages) draw_closing(paint, document, y);
      const std::string foot = "Page " + std::to_string(page + 1) + " / " + std::to_string(pages);
      paint.text(foot, kMargin, kPageHeight - 40, kPageWidth - 2 * kMargin, 8, false, false, true);
      cairo_show_page(cr.get());
    }
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
  }
  cairo_surface_finish(surface.get());
  return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<void> write_pdf(const Document& document, const std::string& path) {
  return write_whole_file(path, [&](std::FILE* file) { return draw_pdf(document, file); });
}

}  // namespace reports
