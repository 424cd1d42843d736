/*
 * Imports a sheet of an Excel workbook by having a Java converter, run by a VM inside this
 * process, write the sheet as tab-delimited UTF-8 text, which is then read into the junction like
 * any text file. The constructor brings up the VM and finds the converter class; OpenForImport
 * makes the converter object, collects the sheet names and hands over to ImportWorkbookSheet,
 * which measures, asks and reads. The VM is shared by the whole process, while the Java
 * references, the temporary folder and the converted files belong to one filter. Path, range and
 * file type are rewritten along the way, so the steps depend on their order.
 */
#include "exchange/dx_xl2text_filter.h"

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "exchange/dx_errors.h"
#include "exchange/dx_junction.h"
#include "exchange/filter_makers.h"
#include "exchange/java_runtime.h"
#include "platform/file/data_folder.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr int32_t kStrOverwriteChart = 4036;
constexpr int32_t kStrDataTooLarge = 983;
constexpr int32_t kImportProgressStep = 10;
constexpr char kConverterClass[] = "ExcelToTabbedText";
// POI and what it loads while reading both kinds; the manifests of these name the rest.
constexpr const char* kDebianJars[] = {"poi.jar",          "poi-ooxml.jar",
                                       "poi-ooxml-schemas.jar", "xmlbeans.jar",
                                       "commons-collections4.jar", "commons-compress.jar",
                                       "commons-codec.jar", "commons-math3.jar"};

using GetDefaultArgsProc = jint (*)(void*);
using CreateVMProc = jint (*)(JavaVM**, void**, void*);

// The process's runtime: loaded once, its VM made once and kept until the process ends.
struct JavaRuntimeState {
  // May be set while vm is still null, when the library loaded but making the VM failed; a later
  // attempt then goes on without loading it again.
  void* library = nullptr;
  GetDefaultArgsProc getDefaultArgs = nullptr;
  CreateVMProc createVM = nullptr;
  JavaVM* vm = nullptr;
  jint version = 0;
  // The thread that made the VM, which DetachJavaRuntime must not detach.
  std::thread::id creator;
};

JavaRuntimeState& Runtime() {
  static JavaRuntimeState state;
  return state;
}

QString LoadText(int32_t id) { return pwresources::LoadStringResource(id).value_or(QString()); }

void ShowRuntimeError(const QString& text) {
  pwui::MessageBox(0, text.left(256), QString(), MB_OK);
}

// The environment of this thread, attaching it when it is detached; null without a VM.
JNIEnv* Env() {
  JavaRuntimeState& rt = Runtime();
  if (!rt.vm) return nullptr;
  void* env = nullptr;
  const jint got = rt.vm->GetEnv(&env, rt.version);
  if (got == JNI_OK) return static_cast<JNIEnv*>(env);
  // Only a detached thread can be helped by attaching; any other answer, such as an unsupported
  // version, is given up.
  if (got != JNI_EDETACHED) return nullptr;
  if (rt.vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  return static_cast<JNIEnv*>(env);
}

// A failed call leaves a Java exception, which is cleared and counts as failure.
bool Failed(JNIEnv* env) {
  // Few JNI calls are allowed while an exception is pending, so this comes right after a call that
  // may throw. Callers test it before the result for null, so that the exception is cleared in
  // either case.
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// The local references of one operation, freed with it: the main thread never returns to Java,
// so they would otherwise stay for the life of the process.
class LocalFrame {
 public:
  // Whatever must outlive the frame has to become a global reference or be copied first. A return
  // value made by FromJava is such a copy: it is complete before the destructor pops the frame.
  explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env && env->PushLocalFrame(16) == JNI_OK) {}
  ~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
  }
  bool ok() const { return pushed_; }

 private:
  JNIEnv* env_;
  bool pushed_;
};

jstring JavaString(JNIEnv* env, const std::u16string& text) {
  // Both types are 16-bit UTF-16 units, so the text passes unconverted, and its length is given
  // rather than found by a null.
  return env->NewString(reinterpret_cast<const jchar*>(text.data()), jsize(text.size()));
}

std::u16string FromJava(JNIEnv* env, jstring text) {
  if (!text) return {};
  const jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (!chars) {
    Failed(env);
    return {};
  }
  // The characters from Java need not end with a null, so the length bounds the copy, which must
  // be made before they are released.
  std::u16string out(reinterpret_cast<const char16_t*>(chars), size_t(length));
  env->ReleaseStringChars(text, chars);
  return out;
}

bool LoadRuntimeLibrary() {
  JavaRuntimeState& rt = Runtime();
  if (rt.library) return true;
  const QByteArray file = QFile::encodeName(JavaRuntimeLibraryPath());
  // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_GLOBAL
  // lets libraries loaded later use the runtime's symbols.
  void* library = ::dlopen(file.constData(), RTLD_NOW | RTLD_GLOBAL);
  if (!library) {
    const char* error = ::dlerror();
    ShowRuntimeError(QString::fromLocal8Bit(error ? error : file.constData()));
    return false;
  }
  rt.library = library;
  // Either lookup may give null and this function still returns true; CreateJavaVM tests both
  // pointers.
  rt.getDefaultArgs = reinterpret_cast<GetDefaultArgsProc>(::dlsym(library, "JNI_GetDefaultJavaVMInitArgs"));
  rt.createVM = reinterpret_cast<CreateVMProc>(::dlsym(library, "JNI_CreateJavaVM"));
  return true;
}

// On any failure vm stays null, which makes Env return null and the import end with an error. The
// next filter constructed tries again.
void CreateJavaVM() {
  JavaRuntimeState& rt = Runtime();
  if (!LoadRuntimeLibrary() || !rt.getDefaultArgs || !rt.createVM) return;
  JavaVMInitArgs defaults{};
  defaults.version = JNI_VERSION_1_6;
  // Asked only to learn whether the runtime supports this JNI version; the defaults themselves are
  // not used.
  if (rt.getDefaultArgs(&defaults) != JNI_OK) return;
  // The options below point into these arrays, which must therefore live until createVM returns.
  QByteArray classPath = "-Djava.class.path=" + QFile::encodeName(ConverterClassPath());
  QByteArray initialHeap = "-Xms64m";
  QByteArray maximumHeap = "-Xmx128m";
  JavaVMOption options[3] = {};
  options[0].optionString = classPath.data();
  options[1].optionString = initialHeap.data();
  options[2].optionString = maximumHeap.data();
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_6;
  args.nOptions = 3;
  args.options = options;
  args.ignoreUnrecognized = JNI_TRUE;
  JavaVM* vm = nullptr;
  void* env = nullptr;
  if (rt.createVM(&vm, &env, &args) != JNI_OK || !vm || !env) return;
  rt.vm = vm;
  // The runtime may report a higher version than was requested; Env passes this one to GetEnv.
  rt.version = static_cast<JNIEnv*>(env)->GetVersion();
  rt.creator = std::this_thread::get_id();
}

}  // namespace

// An installed jar wins. The built one serves only when the data folder is that of the source
// tree; otherwise the installed path is returned even though no file is there, and the class
// lookup fails later.
QString ConverterJarPath() {
  const QString folder = pwfile::DataFolder();
  const QString installed = folder + QStringLiteral("/Resources/Java/XLS2Txt.jar");
  if (QFileInfo(installed).isFile()) return installed;
  if (QDir::cleanPath(folder) == QDir::cleanPath(QStringLiteral(PW7_SOURCE_DATA_DIR)))
    return QStringLiteral(PW7_BUILT_CONVERTER_JAR);
  return installed;
}

// The VM takes its class path when it is created, so a change in these paths has no effect once a
// VM exists.
QString ConverterClassPath() {
  QStringList parts{ConverterJarPath()};
  for (const char* jar : kDebianJars)
    parts << QStringLiteral(PW_DEBIAN_JAVA_DIR "/") + QString::fromLatin1(jar);
  return parts.join(u':');
}

bool HasJavaVM() { return Runtime().vm != nullptr; }

DX_XL2TextFilter::DX_XL2TextFilter() { AttachJavaRuntime(); }

// The text file is closed before the members are destroyed, among them the temporary folder, which
// deletes the converted files with it.
DX_XL2TextFilter::~DX_XL2TextFilter() {
  DetachJavaRuntime();
  CloseTextFile();
}

// Empty until SheetTextPath has made the folder for a first conversion, or when making it failed.
QString DX_XL2TextFilter::ConversionFolder() const {
  return m_folder && m_folder->isValid() ? m_folder->path() : QString();
}

void DX_XL2TextFilter::AttachJavaRuntime() {
  // 1.
  if (!Runtime().vm) CreateJavaVM();
  // 2. The environment is asked for at each use: a thread's environment is its own.
  JNIEnv* env = Env();
  if (!env || m_class) return;
  LocalFrame frame(env);
  if (!frame.ok()) return;
  jclass found = env->FindClass(kConverterClass);
  if (Failed(env) || !found) return;
  // The reference from FindClass ends with the frame, so a global one is kept until
  // DetachJavaRuntime deletes it.
  m_class = env->NewGlobalRef(found);
}

void DX_XL2TextFilter::DetachJavaRuntime() {
  JavaRuntimeState& rt = Runtime();
  if (!rt.vm) return;
  // Deleting a global reference needs an environment, so a detached thread is attached just for
  // this and detached again at the end.
  if (JNIEnv* env = Env()) {
    if (m_converter) env->DeleteGlobalRef(m_converter);
    if (m_class) env->DeleteGlobalRef(m_class);
  }
  m_converter = nullptr;
  m_class = nullptr;
  // The thread that made the VM stays attached: the VM holds it as its main thread.
  if (std::this_thread::get_id() != rt.creator) rt.vm->DetachCurrentThread();
}

int32_t DX_XL2TextFilter::MakeConverterObject(const char16_t* workbook, int32_t kind) {
  JNIEnv* env = Env();
  if (!env || !m_class || !workbook) return kDXErrFilterFailed;
  LocalFrame frame(env);
  if (!frame.ok()) return kDXErrFilterFailed;
  jclass cls = static_cast<jclass>(m_class);
  jmethodID make = env->GetStaticMethodID(cls, "MakeConverter", "(Ljava/lang/String;I)Ljava/lang/Object;");
  if (Failed(env) || !make) return kDXErrFilterFailed;
  jstring file = JavaString(env, workbook);
  if (Failed(env) || !file) return kDXErrFilterFailed;
  jobject made = env->CallStaticObjectMethod(cls, make, file, jint(kind));
  if (Failed(env) || !made) return kDXErrFilterFailed;
  // The old converter goes only after the new one was made; a failed call leaves it in place.
  if (m_converter) env->DeleteGlobalRef(m_converter);
  m_converter = env->NewGlobalRef(made);
  return m_converter ? 0 : kDXErrFilterFailed;
}

// A failed Java call counts as 0 sheets, while -1 can only come from the converter itself and
// OpenForImport takes it for a failure. With 0 the name list is empty, so SheetTextPath finds no
// text and the import fails there.
int32_t DX_XL2TextFilter::CountSheets() {
  JNIEnv* env = Env();
  if (!env || !m_converter) return 0;
  LocalFrame frame(env);
  if (!frame.ok()) return 0;
  // MakeConverter is declared to return a plain Object, so the methods are looked up in the
  // object's own class.
  jclass cls = env->GetObjectClass(m_converter);
  jmethodID count = cls ? env->GetMethodID(cls, "numberOfSheets", "()I") : nullptr;
  if (Failed(env) || !count) return 0;
  const jint n = env->CallIntMethod(m_converter, count);
  return Failed(env) ? 0 : int32_t(n);
}

// A failure still gives a name, so the list keeps one entry per sheet and its positions stay equal
// to the converter's sheet indexes.
std::u16string DX_XL2TextFilter::GetConverterSheetName(int32_t index) {
  JNIEnv* env = Env();
  if (!env || !m_converter) return kUnknownSheetName;
  LocalFrame frame(env);
  if (!frame.ok()) return kUnknownSheetName;
  jclass cls = env->GetObjectClass(m_converter);
  jmethodID name = cls ? env->GetMethodID(cls, "sheetName", "(I)Ljava/lang/String;") : nullptr;
  if (Failed(env) || !name) return kUnknownSheetName;
  jobject text = env->CallObjectMethod(m_converter, name, jint(index));
  if (Failed(env) || !text) return kUnknownSheetName;
  return FromJava(env, static_cast<jstring>(text));
}

// The converter chooses the file's name inside the folder and returns its path; an empty result
// means failure.
std::u16string DX_XL2TextFilter::ConvertSheet(int32_t index, const QString& folder) {
  JNIEnv* env = Env();
  if (!env || !m_converter || folder.isEmpty()) return {};
  LocalFrame frame(env);
  if (!frame.ok()) return {};
  jclass cls = env->GetObjectClass(m_converter);
  jmethodID write = cls ? env->GetMethodID(cls, "writeSheetToTabDelimitedTextFile",
                                           "(ILjava/lang/String;)Ljava/lang/String;")
                        : nullptr;
  if (Failed(env) || !write) return {};
  jstring into = JavaString(env, folder.toStdU16String());
  if (Failed(env) || !into) return {};
  jobject written = env->CallObjectMethod(m_converter, write, jint(index), into);
  if (Failed(env) || !written) return {};
  return FromJava(env, static_cast<jstring>(written));
}

// Names are stored whole or not at all. For A and BC with capacity 6, A needs 0+1+2 and BC 2+2+2,
// so both fit and 5 is returned, the final NUL not counted. With capacity 5 only A is stored and 2
// returned.
int32_t DX_XL2TextFilter::GetSheetNames(char16_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return 0;
  int32_t used = 0;
  for (const std::u16string& name : m_sheetNames) {
    const int32_t length = int32_t(name.size());
    // The name, its NUL and the list's final NUL.
    if (used + length + 2 > capacity) break;
    std::copy(name.begin(), name.end(), buffer + used);
    used += length;
    buffer[used++] = u'\0';
  }
  buffer[used] = u'\0';
  return used;
}

std::u16string DX_XL2TextFilter::SheetTextPath(int32_t index) {
  if (index < 0 || size_t(index) >= m_sheetNames.size()) return {};
  // A reference into the list, so the assignment below records the path and each sheet is
  // converted once. A failed conversion leaves it empty and is tried again at the next call.
  std::u16string& recorded = m_convertedFiles[size_t(index)];
  if (!recorded.empty()) return recorded;
  if (!m_folder) m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/pw7-workbook-XXXXXX");
  if (!m_folder->isValid()) return {};
  recorded = ConvertSheet(index, m_folder->path());
  return recorded;
}

// Besides measuring, this makes the sheet the current one and points the path at its converted
// text, so a caller that needs the workbook's path must set it again.
int DX_XL2TextFilter::MeasureSheet(int32_t sheet, RECT* out) {
  if (out) *out = RECT{0, 0, 0, 0};
  if (sheet < 0 || size_t(sheet) >= m_sheetNames.size()) return 0;
  sheetIndex = sheet;
  // Noted before the scan, so a sheet whose scan fails also counts as measured and is not measured
  // again after the dialog.
  m_measuredSheet = sheet;
  SetPath(SheetTextPath(sheet).c_str());
  delimiter = u'\t';
  const int32_t scanned = ScanTextFile(fileType);
  if (scanned < 0) return 0;
  if (out) *out = range;
  CloseTextFile();
  return 1;
}

int32_t DX_XL2TextFilter::OpenForImport(int32_t type, DX_Junction* target, const char16_t* file,
                                        int32_t row, int32_t column) {
  // 1.
  if (!DXFilterCanImport(DXFilterClass::kXL2Text, type)) return kDXErrUnknownFormat;
  const int32_t kind = type == kDXFileTypeXlsx ? 2 : 1;
  // 2.
  if (!Env() || !m_class) return kDXErrException;
  // 3.
  if (MakeConverterObject(file, kind) != 0) return kDXErrFilterFailed;
  // 4.
  const int32_t count = CountSheets();
  if (count == -1) return kDXErrFilterFailed;
  m_sheetNames.clear();
  for (int32_t i = 0; i < count; ++i) m_sheetNames.push_back(GetConverterSheetName(i));
  // Kept the same length as the names, since SheetTextPath checks an index against the names
  // alone, and emptied so that no text of an earlier workbook is reused.
  m_convertedFiles.assign(m_sheetNames.size(), std::u16string());
  // 5. No test that the file exists: the converter fails on a missing one.
  SetPath(file);
  // Kept apart because path is soon pointed at the converted text, while the caption and the
  // dialog need the workbook.
  m_workbook = path;
  junction = target;
  fileType = type;
  startRow = row;
  startColumn = column;
  return ImportWorkbookSheet();
}

int32_t DX_XL2TextFilter::ImportWorkbookSheet() {
  // 1.
  delimiter = u'\t';
  const std::u16string caption =
      QStringLiteral("Importing %1").arg(QString::fromStdU16String(m_workbook)).toStdU16String();
  // What a silent import takes, and what the dialog shows first.
  MeasureSheet(sheetIndex, nullptr);
  // 2. The dialog names the workbook.
  SetPath(m_workbook.c_str());
  if (junction->IsInteractive() && !RunImportRangeDialog()) return kDXErrCancelled;
  // The dialog may have chosen a sheet without measuring it; its range stands.
  if (m_measuredSheet != sheetIndex) {
    // Measuring may set range anew, so the user's choice is saved and put back around it.
    const RECT chosen = range;
    MeasureSheet(sheetIndex, nullptr);
    range = chosen;
  }
  const std::u16string text = SheetTextPath(sheetIndex);
  if (text.empty()) return kDXErrFilterFailed;
  SetPath(text.c_str());
  // An empty sheet has nothing to import; a sheet of one cell has its one value.
  const QFileInfo converted(QString::fromStdU16String(text));
  if (!converted.isFile()) return kDXErrFilterFailed;
  // Counts as success, and the junction's cells have not been touched.
  if (converted.size() == 0) return 0;
  // Both ends belong to the range: columns 2 to 4 are 4 - 2 + 1 = 3.
  const int32_t width = range.right - range.left + 1;
  const int32_t height = range.bottom - range.top + 1;
  if (junction->IsInteractive()) {
    // The last row and column of the target are asked about as well.
    const RECT asked{startColumn + 1, startRow + 1, startColumn + width, startRow + height};
    // The rectangle asked about lies one higher on every side than the target built below: start
    // column 2 with width 3 asks about 3 to 5, while the target spans 2 to 4.
    if (junction->IsRangeUsedByChart(&asked)) {
      const int answer = pwui::MessageBox(junction->GetOwnerWindow(), LoadText(kStrOverwriteChart),
                                          QString(), MB_YESNO | MB_ICONQUESTION);
      if (answer != IDYES) return kDXErrCancelled;
    }
  }
  // The converter's text is UTF-8, whole.
  if (const int32_t rc = ReadThrough(DXTextEncoding::kUtf8, nullptr)) return rc;
  // 3.
  int32_t neededRows = 0, neededColumns = 0;
  NeededRowsAndColumns(height, width, &neededRows, &neededColumns);
  RECT target{startColumn, startRow, startColumn + range.right - range.left,
              startRow + range.bottom - range.top};
  // The label row takes no row of the target: ten rows from row 0 end at 9, or at 8 with labels.
  if (firstRowAsLabels) target.bottom -= 1;
  // Called before the target grows or its cells shift, the first steps that change it.
  junction->BeforeImportChanges(&target, firstRowAsLabels, insertMode);
  // 4.
  if (neededRows != 0 && neededColumns != 0 && !junction->EnsureSize(neededRows, neededColumns))
    return kDXErrNoMemory;
  junction->SetTargetRange(&target);
  if (insertMode && !junction->ShiftCellsDown(&target)) return kDXErrNoMemory;
  // Started only after the last early return, so the closing call below is reached whatever
  // ReadLines returns.
  junction->BeginProgress(1, caption.c_str());
  // Until here it held the workbook's type; the lines are read as plain delimited text.
  fileType = kDXFileTypeDelimited;
  // The converter writes UTF-8; the junction's own code page is put back after.
  const int32_t codePage = junction->GetCodePage();
  junction->SetCodePage(65001);
  const int32_t result = ReadLines(kImportProgressStep);
  // Put back before the result is looked at, so a failed read restores it too.
  junction->SetCodePage(codePage);
  junction->BeginProgress(0, nullptr);
  int32_t maxRows = 0, maxColumns = 0;
  // Only a successful read is checked, and data that did not fit brings a warning while the result
  // stays 0.
  if (result == 0 && junction->GetLimits(&maxRows, &maxColumns) &&
      (maxRows < neededRows || maxColumns < neededColumns ||
       RangeCutBySheet(rowCount, columnCount, maxRows, maxColumns))) {
    pwui::MessageBox(junction->GetOwnerWindow(), LoadText(kStrDataTooLarge), QString(),
                     MB_OK | MB_ICONEXCLAMATION);
  }
  // 5.
  return result;
}

// Workbooks are only read by this filter, so every export is refused.
int32_t DX_XL2TextFilter::Export(int32_t, DX_Junction*, const char16_t*, const RECT*, int32_t) {
  return kDXErrBadFileType;
}

void InstallDXXL2TextFilter() {
  // Installing starts no Java; the VM comes up when the maker first constructs a filter.
  SetDXFilterMaker(DXFilterClass::kXL2Text, [] { return std::make_unique<DX_XL2TextFilter>(); });
}
