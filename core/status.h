#pragma once
// Status codes of the core: 0 success, negative Toolbox errors, positive codes of the program.
#include <cstdint>

using PWStatus = int16_t;

inline constexpr PWStatus kStatusOK = 0;
inline constexpr PWStatus kStatusOutOfMemory = 2000;
inline constexpr PWStatus kStatusNotFound = 2003;
inline constexpr PWStatus kStatusBadSize = 2005;
inline constexpr PWStatus kStatusKeyExists = 2006;

// Matrices and back substitution.
inline constexpr PWStatus kStatusMatrixBadShape = 110;
inline constexpr PWStatus kStatusMatrixEmpty = 130;
inline constexpr PWStatus kStatusMatrixSingular = 155;
inline constexpr PWStatus kStatusMatrixBadOrder = 180;
// Keyword tables and the untoken table.
inline constexpr PWStatus kStatusUntokenTable = 2807;
inline constexpr PWStatus kStatusKeywordTable = 2998;

// Keyed store: container statuses and structural validation.
inline constexpr PWStatus kStatusStoreBadMaster = 2001;     // packed layout: master pointer 0xFFFF
inline constexpr PWStatus kStatusStoreFixed = 2002;         // root flag bit 0: no byte may move
inline constexpr PWStatus kStatusStoreTooLarge = 2004;      // block above 134,217,727 used bytes
inline constexpr PWStatus kStatusStoreBadKey = 2008;
inline constexpr PWStatus kStatusStorePathTooDeep = 2009;
inline constexpr PWStatus kStatusStoreNotDense = 2010;
inline constexpr PWStatus kStatusStoreNotSparse = 2011;
inline constexpr PWStatus kStatusStoreNotABlock = 2013;
inline constexpr PWStatus kStatusStorePackBadKind = 2070;
inline constexpr PWStatus kStatusStoreHandleTooSmall = 2071;
inline constexpr PWStatus kStatusStoreSlackTooLarge = 2072;
inline constexpr PWStatus kStatusStoreOddSize = 2073;
inline constexpr PWStatus kStatusStoreOddSlack = 2074;
inline constexpr PWStatus kStatusStoreBadKind = 2075;
inline constexpr PWStatus kStatusStoreDenseTableTooLarge = 2081;
inline constexpr PWStatus kStatusStoreDenseLastKeyTooHigh = 2082;
inline constexpr PWStatus kStatusStoreDenseSlotNegative = 2083;
inline constexpr PWStatus kStatusStoreDenseEndSlotEmpty = 2084;
inline constexpr PWStatus kStatusStoreDenseSlotDescending = 2085;
inline constexpr PWStatus kStatusStoreDenseSlotBeyondSize = 2086;
inline constexpr PWStatus kStatusStoreDenseSlotOdd = 2087;
inline constexpr PWStatus kStatusStoreOffsetInIndex = 2088;
inline constexpr PWStatus kStatusStoreSparseIndexTooLarge = 2091;
inline constexpr PWStatus kStatusStoreSparseOffsetNotPositive = 2092;
inline constexpr PWStatus kStatusStoreSparseOffsetDescending = 2093;
inline constexpr PWStatus kStatusStoreSparseOffsetBeyondSize = 2094;
inline constexpr PWStatus kStatusStoreSparseOffsetOdd = 2095;
inline constexpr PWStatus kStatusStoreSparseKeyNotAscending = 2096;
inline constexpr PWStatus kStatusStoreSparseKeyAboveHighest = 2097;
// Formula code, the text scanner and the number and date formats.
inline constexpr PWStatus kStatusFormatTooLong = 2320;
inline constexpr PWStatus kStatusFieldTooWide = 2321;
inline constexpr PWStatus kStatusScanRepositionContinued = 2401;
inline constexpr PWStatus kStatusScanTokenizerBase = 2410;
inline constexpr PWStatus kStatusScanUnterminatedLiteral = 2413;
inline constexpr PWStatus kStatusFormulaCodeUnterminated = 2850;
inline constexpr PWStatus kStatusNumberPartIndex = 2997;
inline constexpr PWStatus kStatusNoTime = PWStatus(0x8400);
inline constexpr PWStatus kStatusTimeWithOtherText = 2;
// Chart settings store.
inline constexpr PWStatus kStatusChartRecordAbsent = -1;  // not a failure: defaulted or created
inline constexpr PWStatus kStatusChartNoDefault = 4009;
inline constexpr PWStatus kStatusChartReadTooLong = 4021;
inline constexpr PWStatus kStatusChartNoBlock = 4022;
// Statistics of the statistical charts.
inline constexpr PWStatus kStatusStatisticsNoMemory = 4022;
inline constexpr PWStatus kStatusNoPercentileTable = 4102;
inline constexpr PWStatus kStatusTooFewSampleData = 4019;  // string 3726
// Chart engine helpers.
inline constexpr PWStatus kStatusNoLevelTableFill = 21;      // no explicit fill for a level
inline constexpr PWStatus kStatusArcTangentsParallel = 4017;  // an arc segment of 180 degrees or more
// Chart engine: data parameters, axes, tick lists and grid lines.
inline constexpr PWStatus kStatusPointNotPlotted = 1;
inline constexpr PWStatus kStatusUserAbort = 1234;
inline constexpr PWStatus kStatusZeroPlotFrame = 4006;
inline constexpr PWStatus kStatusNoTickList = 4007;
// Cell tables, data links and sheet commands.
inline constexpr PWStatus kStatusCellOutsideTable = 2100;
inline constexpr PWStatus kStatusCellFormatOnText = 2101;
inline constexpr PWStatus kStatusCellTextTooLong = 2102;
inline constexpr PWStatus kStatusCellBadDimensions = 2150;
inline constexpr PWStatus kStatusCellBadKind = 2151;  // also a data link of another kind
inline constexpr PWStatus kStatusCellBadAreaOffset = 2152;
inline constexpr PWStatus kStatusCellUsedBeyondHandle = 2153;
inline constexpr PWStatus kStatusCellBadHandleSize = 2154;
inline constexpr PWStatus kStatusCellBadEntry = 2155;
inline constexpr PWStatus kStatusCellEntryNumber = 2156;
inline constexpr PWStatus kStatusCellWalkWrongRecord = 2157;
inline constexpr PWStatus kStatusCellWalkMismatch = 2158;
inline constexpr PWStatus kStatusCellRecordTooShort = 2159;
// Versioned cell data files.
inline constexpr PWStatus kStatusCellDataBadColumnFormat = 2502;
inline constexpr PWStatus kStatusCellDataBadVersion = 2511;
inline constexpr PWStatus kStatusCellDataCancelled = 2599;
inline constexpr PWStatus kStatusNoDataBridge = 2161;
inline constexpr PWStatus kStatusNoFrontSheet = 2162;
inline constexpr PWStatus kStatusTransposeCellsDropped = 2170;
inline constexpr PWStatus kStatusNoChartList = 4001;
// Window records and the core-to-Windows bridges.
inline constexpr PWStatus kStatusParamErr = -50;
inline constexpr PWStatus kStatusNoDeviceOrBitmap = -155;
// The canvas: a port without its WindowRecord or SelectionRecord; no memory for a port copy.
inline constexpr PWStatus kStatusNilHandle = -109;
inline constexpr PWStatus kStatusCanvasPortCopy = -152;
// The chart-edit and library glue answers this when there is no valid current canvas.
inline constexpr uint16_t kNoCanvasAnswer = 0xFFFF;
// Measurement-unit helpers and copies.
inline constexpr PWStatus kStatusAppendNoMemory = 2;
// Formula compiler and interpreter.
inline constexpr PWStatus kStatusFormulaNoDefinitions = 1;
inline constexpr PWStatus kStatusUserFunctionUnresolved = -4;
inline constexpr PWStatus kStatusFormulaKeywords = 2807;
inline constexpr PWStatus kStatusFormulaSubscript = 2821;
inline constexpr PWStatus kStatusFormulaSyntax = 2822;
inline constexpr PWStatus kStatusFormulaParenthesis = 2824;
inline constexpr PWStatus kStatusFormulaNumber = 2825;
inline constexpr PWStatus kStatusFormulaColumn = 2826;
inline constexpr PWStatus kStatusFormulaExtraText = 2827;
inline constexpr PWStatus kStatusFormulaHash = 2828;
inline constexpr PWStatus kStatusFormulaUserCall = 2829;
inline constexpr PWStatus kStatusFormulaArgument = 2830;
inline constexpr PWStatus kStatusFormulaPage = 2832;
inline constexpr PWStatus kStatusFormulaDateQuote = 2833;
inline constexpr PWStatus kStatusFormulaDateText = 2834;
inline constexpr PWStatus kStatusFormulaNameDefined = 2835;
inline constexpr PWStatus kStatusFormulaNameTooLong = 2836;
inline constexpr PWStatus kStatusFormulaNameExpected = 2837;
inline constexpr PWStatus kStatusFormulaSeparatorExpected = 2838;
inline constexpr PWStatus kStatusFormulaEqualExpected = 2840;
inline constexpr PWStatus kStatusFormulaTooManyArguments = 2841;
inline constexpr PWStatus kStatusFormulaStack = 2851;
inline constexpr PWStatus kStatusFormulaArgumentList = 2852;
inline constexpr PWStatus kStatusFormulaNoValue = 2859;
inline constexpr PWStatus kStatusFormulaNoNumber = 2860;
inline constexpr PWStatus kStatusFormulaBadIndex = 2861;
inline constexpr PWStatus kStatusFormulaUnknownCode = 2898;
inline constexpr PWStatus kStatusFormulaNoResultPlace = 2899;
// A transform record whose time unit or condition type has no word, or too short for its kind.
inline constexpr PWStatus kStatusTransformNoWord = 2899;
inline constexpr PWStatus kFormulaMessageFirst = 2801;
inline constexpr PWStatus kFormulaMessageLast = 2872;
// A 3D label whose plane faces no box axis.
inline constexpr PWStatus kStatusLabelPlaneNotBoxAxis = 2702;
// Formula functions.
inline constexpr PWStatus kStatusFunctionNeedsColumn = 2853;
inline constexpr PWStatus kStatusFunctionArgumentCount = 2854;
inline constexpr PWStatus kStatusFunctionSmoothWidth = 2855;
inline constexpr PWStatus kStatusFunctionEmptyParameter = 2856;
inline constexpr PWStatus kStatusFunctionFillCount = 2857;
inline constexpr PWStatus kStatusFunctionDateStep = 2862;
inline constexpr PWStatus kStatusFunctionDateUnit = 2863;
inline constexpr PWStatus kStatusFunctionMedianTooMany = 2864;
inline constexpr PWStatus kStatusFunctionZScore = 2865;
// Current chart and chart list.
inline constexpr PWStatus kStatusNoDataRangeStore = 4003;
inline constexpr PWStatus kStatusAreaTooFewPoints = 4025;
// Derivatives of a user-defined fit's model.
inline constexpr PWStatus kStatusCustomFitNoTree = 4027;
inline constexpr PWStatus kStatusCustomFitNoCode = 4028;
inline constexpr PWStatus kStatusCustomFitNotStored = 4029;
inline constexpr PWStatus kStatusCustomFitNoSimplify = 4030;
inline constexpr PWStatus kStatusCustomFitNotDifferentiable = 4032;
// Curve fits.
inline constexpr PWStatus kStatusNoSheetDataLink = 4004;
inline constexpr PWStatus kStatusFitNotComputed = 4024;
inline constexpr PWStatus kStatusCustomFitDefinition = 4026;
inline constexpr PWStatus kStatusCustomFitIterationLimit = 4031;
inline constexpr PWStatus kStatusCustomFitNoVariable = 4033;
inline constexpr PWStatus kStatusCustomFitMemory = 4034;
inline constexpr PWStatus kStatusCustomFitNoData = 4035;
inline constexpr PWStatus kStatusCustomFitElimination = 4036;
inline constexpr PWStatus kStatusCustomFitBackSubstitution = 4037;
inline constexpr PWStatus kStatusCustomFitModelValue = 4038;
inline constexpr PWStatus kStatusCustomFitDerivativeValue = 4039;
inline constexpr PWStatus kStatusCustomFitNoParameter = 4040;
inline constexpr PWStatus kStatusCustomFitRSquared = 4041;
inline constexpr PWStatus kStatusCustomFitTemplate = 4042;
inline constexpr PWStatus kStatusCustomFitNeedsPositive = 4043;
inline constexpr PWStatus kStatusNoChartScript = 1;  // no script handle, or its family block
// Palette files of the document bridge.
inline constexpr PWStatus kStatusPaletteFileShort = 3451;   // fewer bytes than the blocks asked for
inline constexpr PWStatus kStatusPaletteTableSmall = 3452;  // a table lacks the bank's entries
inline constexpr PWStatus kStatusPaletteFileOpen = 3453;
inline constexpr PWStatus kStatusPaletteFileWrite = 3454;
// Front-sheet commands of the data side.
inline constexpr PWStatus kStatusNoScrapText = 2171;       // the clipboard holds no text
inline constexpr PWStatus kStatusNoFrontDocument = 2172;   // no front port or document
// Translation library: the codes its exceptions carry, and the Toolbox numbers it raises or passes on.
inline constexpr PWStatus kStatusIONoFile = -1;             // a file stream without a readable file
inline constexpr PWStatus kStatusIORead = -19;
inline constexpr PWStatus kStatusIOWrite = -20;
inline constexpr PWStatus kStatusIOEndOfFile = -39;
inline constexpr PWStatus kStatusIOMemFull = -108;
inline constexpr PWStatus kStatusIOBadBlockHandle = -31102;  // none, 1 or -1 opened for reading
inline constexpr PWStatus kStatusIOBadBlockSignature = -31103;
inline constexpr PWStatus kStatusIOBadListKind = -31104;
inline constexpr PWStatus kStatusIOCellListOffset = -31105;
inline constexpr PWStatus kStatusIOSheetHandleCount = -31106;
inline constexpr PWStatus kStatusIOValueArrayUnset = -31107;
inline constexpr PWStatus kStatusIOChartRecordShort = -31108;
inline constexpr PWStatus kStatusIOTokenOverrun = -31109;
inline constexpr PWStatus kStatusIOListEndPosition = -31110;
inline constexpr PWStatus kStatusIOBlockMode = -31111;
inline constexpr PWStatus kStatusIONeverCalled = -31113;
inline constexpr PWStatus kStatusIOFileNotIdentified = -31114;
inline constexpr PWStatus kStatusIOFormEntryOverflow = -31115;
inline constexpr PWStatus kStatusIORecordLength = -31117;
inline constexpr PWStatus kStatusIOValueIndex = -31118;
inline constexpr PWStatus kStatusIONegativeElementCount = -31119;
inline constexpr PWStatus kStatusIOUnknownElementKind = -31121;
inline constexpr PWStatus kStatusIOPackingChange = -31122;
inline constexpr PWStatus kStatusIONoSourceStream = -31126;
// Polar chart tick labels.
inline constexpr PWStatus kStatusPolarLabelTooLong = 4040;  // a tick label over 255 characters

// Table charts.
inline constexpr PWStatus kStatusTableNoZone = 1;          // a cell that lies in no enabled zone
inline constexpr PWStatus kStatusTableTooManyPages = 110;  // more than 10 pages down or across
inline constexpr PWStatus kStatusTableCellUnreadable = 4019;
