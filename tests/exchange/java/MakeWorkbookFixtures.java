// Writes the workbooks of the converter's tests into the folder given: book.xls with Apache POI
// and book.xlsx as the package parts themselves, since Debian's POI lacks the schema types its
// xlsx writer needs. Each has the sheets "データ" (headings, numbers, a date, a formula with its
// cached result, Japanese text, a cell holding a tab, one holding quotes), "空" (empty) and "One"
// (one value); and values.xls and values.xlsx, one sheet of values that must arrive exactly as
// written: long fractions, a formula's cached result, dates in ISO formats, a percentage, and
// texts that look like dates or numbers, one case a row by its name in column A; forms.xlsx, one
// number a row in the formats whose texts the converter's tests check, and dates1904.xlsx, a
// date of the 1904 date system.
import java.io.File;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import java.util.GregorianCalendar;

import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellStyle;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.usermodel.Workbook;

public class MakeWorkbookFixtures {
  public static void main(String[] args) throws Exception {
    final File folder = new File(args[0]);
    folder.mkdirs();
    writeXlsx(new File(folder, "book.xlsx"));
    write(new HSSFWorkbook(), new File(folder, "book.xls"));
    writeValuesXls(new File(folder, "values.xls"));
    writeValuesXlsx(new File(folder, "values.xlsx"));
    writeFormsXlsx(new File(folder, "forms.xlsx"));
    // A workbook of the 1904 date system: its day 44000 is 19 June 2024.
    writeOneSheetXlsx(new File(folder, "dates1904.xlsx"), "1904",
                      "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>44000</v></c></row>",
                      new String[] {"yyyy-mm-dd"}, new int[0], true);
  }

  // The value cases: name, kind, the value or text, the cell's number format (null: General).
  private static final int NUMBER = 0, FORMULA = 1, TEXT = 2;
  private static final double PI = 3.14159265358979;
  private static final Object[][] VALUES = {
      {"pi", NUMBER, PI, null},
      {"formula", FORMULA, PI - 3.5, null},  // B2-3.5, cached
      {"sum", NUMBER, 0.1 + 0.2, null},
      {"tiny", NUMBER, 1.5e-10, null},
      {"huge", NUMBER, 1e20, null},
      {"whole", NUMBER, 32000.0, null},
      {"negative", NUMBER, -7.25, null},
      {"iso", NUMBER, 45366.0, "yyyy-mm-dd"},
      {"last", NUMBER, 36525.0, "yyyy-mm-dd"},
      {"stamp", NUMBER, 45366.0 + 18.5 / 24, "yyyy-mm-dd hh:mm"},
      {"percent", NUMBER, 0.125, "0.0%"},
      {"isotext", TEXT, "2024-03-15", null},
      {"phone", TEXT, "123-456-7890", null},
  };
  private static final String[] VALUE_FORMATS = {"yyyy-mm-dd", "yyyy-mm-dd hh:mm", "0.0%"};

  private static void writeValuesXls(File file) throws Exception {
    final HSSFWorkbook book = new HSSFWorkbook();
    final Sheet sheet = book.createSheet("値");
    row(sheet, 0, "case", "value");
    for (int i = 0; i < VALUES.length; ++i) {
      final Object[] c = VALUES[i];
      final Row row = row(sheet, i + 1, (String) c[0]);
      final Cell cell = row.createCell(1);
      if ((int) c[1] == TEXT) cell.setCellValue((String) c[2]);
      else if ((int) c[1] == FORMULA) cell.setCellFormula("B2-3.5");
      else cell.setCellValue((double) c[2]);
      if (c[3] != null) {
        final CellStyle style = book.createCellStyle();
        style.setDataFormat(book.getCreationHelper().createDataFormat().getFormat((String) c[3]));
        cell.setCellStyle(style);
      }
    }
    book.getCreationHelper().createFormulaEvaluator().evaluateAll();
    try (OutputStream out = new FileOutputStream(file)) {
      book.write(out);
    }
    book.close();
  }

  private static void writeValuesXlsx(File file) throws Exception {
    final StringBuilder rows = new StringBuilder("<row r=\"1\">" + inline("A1", "case") + inline("B1", "value") + "</row>");
    for (int i = 0; i < VALUES.length; ++i) {
      final Object[] c = VALUES[i];
      final int r = i + 2;
      rows.append("<row r=\"").append(r).append("\">").append(inline("A" + r, (String) c[0]));
      if ((int) c[1] == TEXT) {
        rows.append(inline("B" + r, (String) c[2]));
      } else {
        int style = 0;
        for (int f = 0; f < VALUE_FORMATS.length; ++f)
          if (VALUE_FORMATS[f].equals(c[3])) style = f + 1;
        rows.append("<c r=\"B").append(r).append("\"").append(style > 0 ? " s=\"" + style + "\"" : "").append(">");
        if ((int) c[1] == FORMULA) rows.append("<f>B2-3.5</f>");
        rows.append("<v>").append(Double.toString((double) c[2])).append("</v></c>");
      }
      rows.append("</row>");
    }
    writeOneSheetXlsx(file, "値", rows.toString(), VALUE_FORMATS, new int[0], false);
  }

  // The number forms of the converter, one cell a row in column A: {value, format code or a
  // built-in format's number}; a string value is an ISO 8601 date cell.
  private static final Object[][] FORMS = {
      {3.14159265358979, null},
      {1e20, null},
      {1.2345678901234568e17, null},
      {1.5e-10, null},
      {0.1 + 0.2, null},
      {-0.0, null},
      {1234.5, "#,##0"},
      {0.125, "0.0%"},
      {0.07, "0%"},
      {45366.0, "yyyy-mm-dd"},
      {45366.75, "yyyy-mm-dd"},
      {45366.5, "m/d/yy h:mm"},
      {0.5, "h:mm"},
      {45366.5, "h:mm"},
      {1.5, "[h]:mm:ss"},
      {45366.0, "yyyy\"年\"m\"月\"d\"日\""},
      {"2024-03-15T10:30:00", null},
      {45366.0, 14},
  };

  private static void writeFormsXlsx(File file) throws Exception {
    final List<String> codes = new ArrayList<>();
    final List<Integer> builtins = new ArrayList<>();
    for (Object[] form : FORMS) {
      if (form[1] instanceof String && !codes.contains(form[1])) codes.add((String) form[1]);
      if (form[1] instanceof Integer && !builtins.contains(form[1])) builtins.add((Integer) form[1]);
    }
    final StringBuilder rows = new StringBuilder();
    for (int i = 0; i < FORMS.length; ++i) {
      final Object value = FORMS[i][0];
      final Object format = FORMS[i][1];
      final int style = format instanceof String ? 1 + codes.indexOf(format)
          : format instanceof Integer ? 1 + codes.size() + builtins.indexOf(format) : 0;
      final int r = i + 1;
      rows.append("<row r=\"").append(r).append("\"><c r=\"A").append(r).append("\"");
      if (style > 0) rows.append(" s=\"").append(style).append("\"");
      if (value instanceof String) rows.append(" t=\"d\"><v>").append(value);
      else rows.append("><v>").append(Double.toString((double) value));
      rows.append("</v></c></row>");
    }
    final int[] builtinIds = builtins.stream().mapToInt(Integer::intValue).toArray();
    writeOneSheetXlsx(file, "書式", rows.toString(), codes.toArray(new String[0]), builtinIds, false);
  }

  // A package of one sheet: the cell styles are General, then the codes given (as formats from
  // 164 on), then the built-in formats given.
  private static void writeOneSheetXlsx(File file, String name, String rows, String[] codes,
                                        int[] builtins, boolean date1904) throws Exception {
    final StringBuilder formats = new StringBuilder("<numFmts count=\"" + codes.length + "\">");
    final StringBuilder xfs = new StringBuilder("<cellXfs count=\"" + (1 + codes.length + builtins.length) + "\"><xf numFmtId=\"0\"/>");
    for (int f = 0; f < codes.length; ++f) {
      formats.append("<numFmt numFmtId=\"").append(164 + f).append("\" formatCode=\"").append(escaped(codes[f])).append("\"/>");
      xfs.append("<xf numFmtId=\"").append(164 + f).append("\" applyNumberFormat=\"1\"/>");
    }
    for (int id : builtins) xfs.append("<xf numFmtId=\"").append(id).append("\" applyNumberFormat=\"1\"/>");
    try (ZipOutputStream zip = new ZipOutputStream(new FileOutputStream(file))) {
      part(zip, "[Content_Types].xml", XML
          + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          + "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          + "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          + "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          + "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          + sheetType(1) + "</Types>");
      part(zip, "_rels/.rels", XML + "<Relationships xmlns=\"" + PKG_REL + "\">"
          + "<Relationship Id=\"rId1\" Type=\"" + REL + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
          + "</Relationships>");
      part(zip, "xl/workbook.xml", XML + "<workbook xmlns=\"" + MAIN + "\" xmlns:r=\"" + REL + "\">"
          + (date1904 ? "<workbookPr date1904=\"1\"/>" : "") + "<sheets>"
          + "<sheet name=\"" + escaped(name) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
      part(zip, "xl/_rels/workbook.xml.rels", XML + "<Relationships xmlns=\"" + PKG_REL + "\">"
          + sheetRel(1) + "<Relationship Id=\"rId4\" Type=\"" + REL + "/styles\" Target=\"styles.xml\"/>"
          + "</Relationships>");
      part(zip, "xl/styles.xml", XML + "<styleSheet xmlns=\"" + MAIN + "\">" + formats + "</numFmts>"
          + "<fonts count=\"1\"><font/></fonts><fills count=\"1\"><fill/></fills>"
          + "<borders count=\"1\"><border/></borders><cellStyleXfs count=\"1\"><xf/></cellStyleXfs>"
          + xfs + "</cellXfs></styleSheet>");
      part(zip, "xl/worksheets/sheet1.xml", sheet(rows));
    }
  }

  private static String inline(String ref, String text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + escaped(text) + "</t></is></c>";
  }

  private static void write(Workbook book, File file) throws Exception {
    final CellStyle date = book.createCellStyle();
    date.setDataFormat(book.getCreationHelper().createDataFormat().getFormat("yyyy/mm/dd"));

    final Sheet data = book.createSheet("データ");
    row(data, 0, "名前", "数", "日付", "備考");
    final Row apple = row(data, 1, "りんご", null, null, "タブ\tあり");
    apple.createCell(1).setCellValue(1.5);
    final Cell picked = apple.createCell(2);
    picked.setCellValue(new GregorianCalendar(2024, 2, 15).getTime());
    picked.setCellStyle(date);
    final Row orange = row(data, 2, "みかん", null, null, "引用\"符\"");
    orange.createCell(1).setCellFormula("B2*2");
    final Cell shipped = orange.createCell(2);
    shipped.setCellValue(new GregorianCalendar(2024, 11, 1).getTime());
    shipped.setCellStyle(date);

    book.createSheet("空");

    book.createSheet("One").createRow(0).createCell(0).setCellValue(42);

    book.getCreationHelper().createFormulaEvaluator().evaluateAll();
    try (OutputStream out = new FileOutputStream(file)) {
      book.write(out);
    }
    book.close();
  }

  private static Row row(Sheet sheet, int index, String... texts) {
    final Row row = sheet.createRow(index);
    for (int c = 0; c < texts.length; ++c)
      if (texts[c] != null) row.createCell(c).setCellValue(texts[c]);
    return row;
  }

  private static final String XML = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  private static final String MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  private static final String REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  private static final String PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships";

  private static void writeXlsx(File file) throws Exception {
    try (ZipOutputStream zip = new ZipOutputStream(new FileOutputStream(file))) {
      part(zip, "[Content_Types].xml", XML
          + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          + "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          + "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          + "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          + "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          + "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
          + sheetType(1) + sheetType(2) + sheetType(3) + "</Types>");
      part(zip, "_rels/.rels", XML + "<Relationships xmlns=\"" + PKG_REL + "\">"
          + "<Relationship Id=\"rId1\" Type=\"" + REL + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
          + "</Relationships>");
      part(zip, "xl/workbook.xml", XML + "<workbook xmlns=\"" + MAIN + "\" xmlns:r=\"" + REL + "\"><sheets>"
          + "<sheet name=\"データ\" sheetId=\"1\" r:id=\"rId1\"/>"
          + "<sheet name=\"空\" sheetId=\"2\" r:id=\"rId2\"/>"
          + "<sheet name=\"One\" sheetId=\"3\" r:id=\"rId3\"/></sheets></workbook>");
      part(zip, "xl/_rels/workbook.xml.rels", XML + "<Relationships xmlns=\"" + PKG_REL + "\">"
          + sheetRel(1) + sheetRel(2) + sheetRel(3)
          + "<Relationship Id=\"rId4\" Type=\"" + REL + "/styles\" Target=\"styles.xml\"/>"
          + "<Relationship Id=\"rId5\" Type=\"" + REL + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
          + "</Relationships>");
      part(zip, "xl/styles.xml", XML + "<styleSheet xmlns=\"" + MAIN + "\">"
          + "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/mm/dd\"/></numFmts>"
          + "<fonts count=\"1\"><font/></fonts><fills count=\"1\"><fill/></fills>"
          + "<borders count=\"1\"><border/></borders><cellStyleXfs count=\"1\"><xf/></cellStyleXfs>"
          + "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs>"
          + "</styleSheet>");
      final String[] strings = {"名前", "数", "日付", "備考", "りんご", "タブ\tあり", "みかん", "引用\"符\""};
      final StringBuilder shared = new StringBuilder(XML + "<sst xmlns=\"" + MAIN + "\" count=\""
          + strings.length + "\" uniqueCount=\"" + strings.length + "\">");
      for (String s : strings) shared.append("<si><t xml:space=\"preserve\">").append(escaped(s)).append("</t></si>");
      part(zip, "xl/sharedStrings.xml", shared + "</sst>");
      part(zip, "xl/worksheets/sheet1.xml", sheet("<row r=\"1\">" + s("A1", 0) + s("B1", 1) + s("C1", 2) + s("D1", 3) + "</row>"
          + "<row r=\"2\">" + s("A2", 4) + "<c r=\"B2\"><v>1.5</v></c><c r=\"C2\" s=\"1\"><v>45366</v></c>" + s("D2", 5) + "</row>"
          + "<row r=\"3\">" + s("A3", 6) + "<c r=\"B3\"><f>B2*2</f><v>3</v></c><c r=\"C3\" s=\"1\"><v>45627</v></c>" + s("D3", 7) + "</row>"));
      part(zip, "xl/worksheets/sheet2.xml", sheet(""));
      part(zip, "xl/worksheets/sheet3.xml", sheet("<row r=\"1\"><c r=\"A1\"><v>42</v></c></row>"));
    }
  }

  private static String sheetType(int n) {
    return "<Override PartName=\"/xl/worksheets/sheet" + n
        + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }

  private static String sheetRel(int n) {
    return "<Relationship Id=\"rId" + n + "\" Type=\"" + REL + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
  }

  private static String sheet(String rows) {
    return XML + "<worksheet xmlns=\"" + MAIN + "\"><sheetData>" + rows + "</sheetData></worksheet>";
  }

  private static String s(String ref, int index) {
    return "<c r=\"" + ref + "\" t=\"s\"><v>" + index + "</v></c>";
  }

  private static String escaped(String text) {
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
  }

  private static void part(ZipOutputStream zip, String name, String text) throws Exception {
    zip.putNextEntry(new ZipEntry(name));
    zip.write(text.getBytes(StandardCharsets.UTF_8));
    zip.closeEntry();
  }
}
