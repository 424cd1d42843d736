// The workbook converter that the program runs in its Java VM: it opens a workbook, lists its
// sheets and writes one sheet as tab-separated UTF-8 text, one line per row (a formula by its
// cached result). The sheet reads each text as typed input, so a number is written so that it
// reads back as the same double, and a cell in a date format as a date the sheet reads whatever
// its locale; texts, booleans and errors as POI's data formatter shows them. A cell holding a
// tab, a quote or a line end is quoted, its quotes doubled, as the program's delimited text
// reader reads it. The program calls it through JNI by these names and descriptors; keep them.
//
// Kind 1 files are read by POI's HSSF. Kind 2 packages are read here, part by part: Debian's POI
// lacks the schema types that its XSSF reader loads, so only POI's format tables are used for them.
import java.io.BufferedWriter;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Calendar;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.TimeZone;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

import javax.xml.stream.XMLInputFactory;
import javax.xml.stream.XMLStreamConstants;
import javax.xml.stream.XMLStreamReader;

import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.BuiltinFormats;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.DataFormatter;
import org.apache.poi.ss.usermodel.DateUtil;
import org.apache.poi.ss.usermodel.FormulaError;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.usermodel.Workbook;

public class ExcelToTabbedText {
  private static final int KIND_XLS = 1;
  private static final int KIND_XLSX = 2;

  // One line of texts per row; a null row is an empty line.
  private interface Book {
    int sheetCount();
    String sheetName(int index);
    List<List<String>> rows(int index) throws Exception;
  }

  private final Book book;

  private ExcelToTabbedText(Book book) { this.book = book; }

  // Null when the file cannot be read as that kind (BIFF5 and older among them) or the kind is
  // neither.
  public static Object MakeConverter(String path, int kind) {
    if (path == null) return null;
    try {
      if (kind == KIND_XLS) return new ExcelToTabbedText(new PoiBook(path));
      if (kind == KIND_XLSX) return new ExcelToTabbedText(new PackageBook(path));
      return null;
    } catch (Exception e) {
      return null;
    }
  }

  public int numberOfSheets() {
    try {
      return book.sheetCount();
    } catch (RuntimeException e) {
      return -1;
    }
  }

  public String sheetName(int index) {
    try {
      return book.sheetName(index);
    } catch (RuntimeException e) {
      return null;
    }
  }

  // The file is named by the sheet's index, never by its name, inside the folder the caller
  // gives; null when the sheet or the file cannot be written.
  public String writeSheetToTabDelimitedTextFile(int index, String folder) {
    if (folder == null || index < 0 || index >= numberOfSheets()) return null;
    final File file = new File(folder, "sheet" + index + ".txt");
    try (Writer out = new BufferedWriter(
             new OutputStreamWriter(new FileOutputStream(file), StandardCharsets.UTF_8))) {
      for (List<String> row : book.rows(index)) {
        if (row != null) {
          for (int c = 0; c < row.size(); ++c) {
            if (c > 0) out.write('\t');
            out.write(quoted(row.get(c)));
          }
        }
        out.write('\n');
      }
    } catch (Exception e) {
      file.delete();
      return null;
    }
    return file.getPath();
  }

  private static String quoted(String text) {
    if (text.indexOf('\t') < 0 && text.indexOf('"') < 0 && text.indexOf('\n') < 0
        && text.indexOf('\r') < 0)
      return text;
    return "\"" + text.replace("\"", "\"\"") + "\"";
  }

  // Longer texts the sheet shows in its scientific format whatever their form.
  private static final int PLAIN_DIGITS = 17;

  // A text that reads back as the same double, as few digits as Double.toString gives: an
  // integer in plain digits, else those digits plainly while that is short, else with an
  // exponent.
  static String numberText(double value) {
    if (value == Math.rint(value) && Math.abs(value) < 1e15) return Long.toString((long) value);
    final BigDecimal digits = new BigDecimal(Double.toString(value)).stripTrailingZeros();
    final String plain = digits.toPlainString();
    return plain.length() <= PLAIN_DIGITS ? plain : digits.toString();
  }

  // A number as the sheet should read it, by its cell's format: a date or time as such, a
  // percentage with its sign when that reads back equal, any other number by its value.
  static String cellNumberText(double value, int format, String code, boolean date1904) {
    if (code != null && DateUtil.isADateFormat(format, code) && DateUtil.isValidExcelDate(value)) {
      final String date = dateText(value, code, date1904);
      if (date != null) return date;
    }
    final String plain = numberText(value);
    if (code != null && formatLetters(code).indexOf('%') >= 0) {
      final String percent = numberText(value * 100);
      if (Double.parseDouble(percent) / 100 == value && percent.length() <= plain.length())
        return percent + "%";
    }
    return plain;
  }

  // The format code without its quoted texts, escaped characters and bracketed parts, in lower
  // case: what is left names the fields it shows.
  private static String formatLetters(String code) {
    final StringBuilder letters = new StringBuilder();
    boolean quoted = false, bracketed = false;
    for (int i = 0; i < code.length(); ++i) {
      final char c = code.charAt(i);
      if (quoted) {
        quoted = c != '"';
      } else if (bracketed) {
        bracketed = c != ']';
      } else if (c == '"') {
        quoted = true;
      } else if (c == '[') {
        bracketed = true;
      } else if (c == '\\' || c == '_' || c == '*') {
        ++i;
      } else {
        letters.append(Character.toLowerCase(c));
      }
    }
    return letters.toString();
  }

  // "yyyy/mm/dd", with " h:mm:ss" when the format shows a time or the value holds one, or the
  // time alone for a format of a time alone; null for an elapsed time ([h], [m], [s]), which is
  // a count rather than a moment and goes as its number.
  private static String dateText(double value, String code, boolean date1904) {
    final String lower = code.toLowerCase(Locale.ROOT);
    if (lower.contains("[h") || lower.contains("[m") || lower.contains("[s")) return null;
    final String letters = formatLetters(code);
    final boolean showsTime = letters.indexOf('h') >= 0 || letters.indexOf('s') >= 0;
    final boolean showsDate = letters.indexOf('y') >= 0 || letters.indexOf('d') >= 0
        || letters.indexOf('e') >= 0 || letters.indexOf('g') >= 0
        || (letters.indexOf('m') >= 0 && !showsTime);
    final Calendar at =
        DateUtil.getJavaCalendar(value, date1904, TimeZone.getTimeZone("UTC"), true);
    if (at == null) return null;
    final String time = String.format(Locale.ROOT, "%d:%02d:%02d", at.get(Calendar.HOUR_OF_DAY),
                                      at.get(Calendar.MINUTE), at.get(Calendar.SECOND));
    final boolean hasTime = showsTime || !time.equals("0:00:00");
    if (!showsDate && value < 1) return time;
    final String date = String.format(Locale.ROOT, "%04d/%02d/%02d", at.get(Calendar.YEAR),
                                      at.get(Calendar.MONTH) + 1, at.get(Calendar.DAY_OF_MONTH));
    return hasTime ? date + " " + time : date;
  }

  private static final class PoiBook implements Book {
    private final Workbook book;
    private final DataFormatter formatter = new DataFormatter(Locale.JAPAN);
    private final boolean date1904;

    PoiBook(String path) throws Exception {
      try (InputStream in = new FileInputStream(path)) {
        final HSSFWorkbook hssf = new HSSFWorkbook(in);
        book = hssf;
        date1904 = hssf.getInternalWorkbook().isUsing1904DateWindowing();
      }
    }

    public int sheetCount() { return book.getNumberOfSheets(); }

    public String sheetName(int index) { return book.getSheetName(index); }

    public List<List<String>> rows(int index) {
      final Sheet sheet = book.getSheetAt(index);
      final List<List<String>> rows = new ArrayList<>();
      if (sheet.getPhysicalNumberOfRows() == 0) return rows;
      for (int r = 0; r <= sheet.getLastRowNum(); ++r) {
        final Row row = sheet.getRow(r);
        if (row == null) {
          rows.add(null);
          continue;
        }
        final List<String> texts = new ArrayList<>();
        for (int c = 0; c < row.getLastCellNum(); ++c) texts.add(text(row.getCell(c)));
        rows.add(texts);
      }
      return rows;
    }

    private String text(Cell cell) {
      if (cell == null) return "";
      final CellType type =
          cell.getCellType() == CellType.FORMULA ? cell.getCachedFormulaResultType() : cell.getCellType();
      if (type == CellType.NUMERIC)
        return cellNumberText(cell.getNumericCellValue(), cell.getCellStyle().getDataFormat(),
                              cell.getCellStyle().getDataFormatString(), date1904);
      if (cell.getCellType() != CellType.FORMULA) return formatter.formatCellValue(cell);
      switch (type) {
        case STRING: return cell.getRichStringCellValue().getString();
        case BOOLEAN: return cell.getBooleanCellValue() ? "TRUE" : "FALSE";
        case ERROR: return FormulaError.forInt(cell.getErrorCellValue()).getString();
        default: return "";
      }
    }
  }

  // An xlsx package: the workbook part that the package's relationships name, its sheets in
  // order, the shared strings and the number formats of the cell styles.
  private static final class PackageBook implements Book {
    private static final String REL_NS =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

    // Opened for each reading, so that the workbook is not held open between calls.
    private final String path;
    private final List<String> names = new ArrayList<>();
    private final List<String> parts = new ArrayList<>();
    private final List<String> strings = new ArrayList<>();
    private final List<Integer> styleFormats = new ArrayList<>();
    private final Map<Integer, String> formatCodes = new HashMap<>();
    private boolean date1904 = false;

    PackageBook(String path) throws Exception {
      this.path = path;
      try (ZipFile zip = new ZipFile(path)) {
        final String workbook = target(relationships(zip, "_rels/.rels"), "/officeDocument", "");
        if (workbook == null) throw new IllegalArgumentException("no workbook part");
        final String folder =
            workbook.contains("/") ? workbook.substring(0, workbook.lastIndexOf('/') + 1) : "";
        final Map<String, String[]> rels = relationships(zip, relsOf(workbook));
        readWorkbook(zip, workbook, rels, folder);
        final String shared = target(rels, "/sharedStrings", folder);
        if (shared != null) readStrings(zip, shared);
        final String styles = target(rels, "/styles", folder);
        if (styles != null) readStyles(zip, styles);
      }
    }

    public int sheetCount() { return names.size(); }

    public String sheetName(int index) { return names.get(index); }

    public List<List<String>> rows(int index) throws Exception {
      try (ZipFile zip = new ZipFile(path)) {
        return rows(zip, parts.get(index));
      }
    }

    private List<List<String>> rows(ZipFile zip, String part) throws Exception {
      final List<List<String>> rows = new ArrayList<>();
      final XMLStreamReader x = open(zip, part);
      List<String> row = null;
      int rowNumber = 0, column = 0;
      String type = null, value = null, inline = null;
      int style = 0;
      while (x.hasNext()) {
        final int event = x.next();
        if (event == XMLStreamConstants.START_ELEMENT) {
          final String name = x.getLocalName();
          if (name.equals("row")) {
            final String r = x.getAttributeValue(null, "r");
            rowNumber = r != null ? Integer.parseInt(r) : rowNumber + 1;
            while (rows.size() < rowNumber - 1) rows.add(null);
            row = new ArrayList<>();
            column = 0;
          } else if (name.equals("c")) {
            final String r = x.getAttributeValue(null, "r");
            column = r != null ? columnOf(r) : column + 1;
            type = x.getAttributeValue(null, "t");
            final String s = x.getAttributeValue(null, "s");
            style = s != null ? Integer.parseInt(s) : 0;
            value = null;
            inline = null;
          } else if (name.equals("v")) {
            value = x.getElementText();
          } else if (name.equals("is")) {
            inline = richText(x);
          }
        } else if (event == XMLStreamConstants.END_ELEMENT) {
          final String name = x.getLocalName();
          if (name.equals("c") && row != null) {
            while (row.size() < column - 1) row.add("");
            row.add(text(type, value, inline, style));
          } else if (name.equals("row") && row != null) {
            rows.add(row);
            row = null;
          }
        }
      }
      x.close();
      return rows;
    }

    private String text(String type, String value, String inline, int style) {
      if ("inlineStr".equals(type)) return inline != null ? inline : "";
      if (value == null) return "";
      if ("s".equals(type)) return strings.get(Integer.parseInt(value.trim()));
      if ("str".equals(type) || "e".equals(type)) return value;
      if ("b".equals(type)) return value.trim().equals("1") ? "TRUE" : "FALSE";
      // An ISO 8601 date cell: its date and time as the sheet reads them.
      if ("d".equals(type)) return value.trim().replace('T', ' ').replace("Z", "");
      final double number = Double.parseDouble(value.trim());
      final int format = style < styleFormats.size() ? styleFormats.get(style) : 0;
      String code = formatCodes.get(format);
      if (code == null) code = BuiltinFormats.getBuiltinFormat(format);
      if (code == null) code = "General";
      return cellNumberText(number, format, code, date1904);
    }

    private void readWorkbook(ZipFile zip, String part, Map<String, String[]> rels, String folder)
        throws Exception {
      final XMLStreamReader x = open(zip, part);
      while (x.hasNext()) {
        if (x.next() != XMLStreamConstants.START_ELEMENT) continue;
        if (x.getLocalName().equals("workbookPr")) {
          final String d = x.getAttributeValue(null, "date1904");
          date1904 = "1".equals(d) || "true".equals(d);
        } else if (x.getLocalName().equals("sheet")) {
          final String[] rel = rels.get(x.getAttributeValue(REL_NS, "id"));
          if (rel == null) throw new IllegalArgumentException("a sheet without its part");
          names.add(x.getAttributeValue(null, "name"));
          parts.add(resolve(folder, rel[1]));
        }
      }
      x.close();
    }

    private void readStrings(ZipFile zip, String part) throws Exception {
      final XMLStreamReader x = open(zip, part);
      while (x.hasNext())
        if (x.next() == XMLStreamConstants.START_ELEMENT && x.getLocalName().equals("si"))
          strings.add(richText(x));
      x.close();
    }

    private void readStyles(ZipFile zip, String part) throws Exception {
      final XMLStreamReader x = open(zip, part);
      boolean cellXfs = false;
      while (x.hasNext()) {
        final int event = x.next();
        if (event == XMLStreamConstants.START_ELEMENT) {
          final String name = x.getLocalName();
          if (name.equals("numFmt")) {
            formatCodes.put(Integer.parseInt(x.getAttributeValue(null, "numFmtId")),
                            x.getAttributeValue(null, "formatCode"));
          } else if (name.equals("cellXfs")) {
            cellXfs = true;
          } else if (name.equals("xf") && cellXfs) {
            final String id = x.getAttributeValue(null, "numFmtId");
            styleFormats.add(id != null ? Integer.parseInt(id) : 0);
          }
        } else if (event == XMLStreamConstants.END_ELEMENT && x.getLocalName().equals("cellXfs")) {
          cellXfs = false;
        }
      }
      x.close();
    }

    // The text of the t elements inside the current element, without the phonetic runs.
    private static String richText(XMLStreamReader x) throws Exception {
      final String element = x.getLocalName();
      final StringBuilder text = new StringBuilder();
      int phonetic = 0;
      while (x.hasNext()) {
        final int event = x.next();
        if (event == XMLStreamConstants.START_ELEMENT) {
          if (x.getLocalName().equals("rPh")) ++phonetic;
          else if (x.getLocalName().equals("t") && phonetic == 0) text.append(x.getElementText());
        } else if (event == XMLStreamConstants.END_ELEMENT) {
          if (x.getLocalName().equals("rPh")) --phonetic;
          else if (x.getLocalName().equals(element)) break;
        }
      }
      return text.toString();
    }

    private static int columnOf(String reference) {
      int column = 0;
      for (int i = 0; i < reference.length(); ++i) {
        final char c = reference.charAt(i);
        if (c < 'A' || c > 'Z') break;
        column = column * 26 + (c - 'A' + 1);
      }
      return column;
    }

    // Relationship id to {type, target}.
    private static Map<String, String[]> relationships(ZipFile zip, String part) throws Exception {
      final Map<String, String[]> rels = new HashMap<>();
      if (zip.getEntry(part) == null) return rels;
      final XMLStreamReader x = open(zip, part);
      while (x.hasNext())
        if (x.next() == XMLStreamConstants.START_ELEMENT && x.getLocalName().equals("Relationship"))
          rels.put(x.getAttributeValue(null, "Id"),
                   new String[] {x.getAttributeValue(null, "Type"), x.getAttributeValue(null, "Target")});
      x.close();
      return rels;
    }

    private static String target(Map<String, String[]> rels, String typeEnd, String folder) {
      for (String[] rel : rels.values())
        if (rel[0] != null && rel[0].endsWith(typeEnd) && rel[1] != null) return resolve(folder, rel[1]);
      return null;
    }

    private static String resolve(String folder, String target) {
      return target.startsWith("/") ? target.substring(1) : folder + target;
    }

    private static String relsOf(String part) {
      final int slash = part.lastIndexOf('/');
      return part.substring(0, slash + 1) + "_rels/" + part.substring(slash + 1) + ".rels";
    }

    private static XMLStreamReader open(ZipFile zip, String part) throws Exception {
      final ZipEntry entry = zip.getEntry(part);
      if (entry == null) throw new IllegalArgumentException("no part " + part);
      final XMLInputFactory factory = XMLInputFactory.newInstance();
      factory.setProperty(XMLInputFactory.SUPPORT_DTD, false);
      factory.setProperty(XMLInputFactory.IS_SUPPORTING_EXTERNAL_ENTITIES, false);
      factory.setProperty(XMLInputFactory.IS_NAMESPACE_AWARE, true);
      return factory.createXMLStreamReader(zip.getInputStream(entry));
    }
  }
}
