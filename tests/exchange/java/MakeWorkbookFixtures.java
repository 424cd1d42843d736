// Writes the workbooks of the converter's tests into the folder given: book.xls with Apache POI
// and book.xlsx as the package parts themselves, since Debian's POI lacks the schema types its
// xlsx writer needs. Each has the sheets "データ" (headings, numbers, a date, a formula with its
// cached result, Japanese text, a cell holding a tab, one holding quotes), "空" (empty) and "One"
// (one value).
import java.io.File;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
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
