/*
 * Declares the version service's interface as three static tables that the SOAP helpers search by
 * name, and implements the one call the program makes. CheckUserVersionApplication sends the
 * application name, the user from CheckVersionUserName and the configuration code, checks the
 * wrapper elements of the answer and copies the result's fields into a CheckVersionResponse,
 * throwing ECheckVersionError when anything is wrong. CheckApplicationVersion reads the program
 * settings, runs that call, picks the external or internal links by whether the configuration code
 * is DEFAULT, and compares the versions. It turns every std::exception into a log line and false.
 */
#include "webservices/CheckVersionApplication.h"

#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "platform/net/SoapClient.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fendrel::webservices {

namespace {

// Each entry gives an operation's name, its parameters in wire order as name and XSD type, and the
// message type of its result; the names of the entries are the element names the service uses.
const std::vector<TSoapOperation> kOperations = {
    {"CheckVersionApplication", {{"ApplicationName", "string"}}, "CheckVersionResponse"},
    {"CheckUserVersionApplication",
     {{"ApplicationName", "string"}, {"UserApp", "string"}, {"Config", "string"}},
     "CheckVersionResponse"},
    {"PhotometricDataProductByCodeOrLine",
     {{"ProductCode", "string"}, {"Tipo", "string"}, {"Lingua", "string"}, {"User", "string"}},
     "PhotometricDataResponse"},
    {"PhotometricDataProductLines", {{"Lingua", "string"}}, "PhotometricDataResponse"},
    {"GetCertifications",
     {{"ProductCode", "string"}, {"User", "string"}, {"Lingua", "string"}},
     "CertificationsResponse"},
    {"GetImages", {{"ProductCode", "string"}, {"User", "string"}, {"Lingua", "string"}}, "ImageResponse"},
    {"GetImages_Norda",
     {{"Cod_Art", "string"},
      {"ProductCode", "string"},
      {"ImageStream", "boolean"},
      {"User", "string"},
      {"Lingua", "string"}},
     "ImageNordaResponse"},
    {"GetProductImages_Norda",
     {{"Cod_Art", "string"},
      {"ProductCode", "string"},
      {"DateTimeFrom", "string"},
      {"DateTimeTo", "string"},
      {"ImageStream", "boolean"},
      {"User", "string"},
      {"Lingua", "string"}},
     "ListImageNordaResponse"},
    {"ProductDataByCodeOrLine",
     {{"ProductCode", "string"}, {"Tipo", "string"}, {"Lingua", "string"}, {"User", "string"}},
     "PhotometricDataResponse"},
    {"ProductDataLinesAll", {{"Lingua", "string"}}, "PhotometricDataResponse"},
    {"GetAccessories",
     {{"ProductCode", "string"}, {"User", "string"}, {"Lingua", "string"}},
     "AccessoriesResponse"},
    {"GetLamps", {{"ProductCode", "string"}, {"User", "string"}, {"Lingua", "string"}}, "LampsResponse"},
    {"GetCLOLinesOptics", {{"Language", "int"}}, "CLOLinesOpticsResponse"},
    {"GetCLOKeltaCode", {{"code", "string"}}, "CLOKeltaCodeResponse"},
    {"Get_PDF_catalogo",
     {{"lingua", "string"},
      {"articolo", "string"},
      {"id", "string"},
      {"code", "string"},
      {"config", "string"},
      {"files", "string"}},
     "PDF_Velta_Response"},
};

// The image fields that ImageNordaResponse and ProductImageNorda share.
#define FENDREL_IMAGE_NORDA_FIELDS                                                                           \
  {"CodiceImage", "string"}, {"CodiceDrawing", "string"}, {"FotoImage", "string"},                           \
      {"FotoDrawing", "string"}, {"FotoThumbnail", "string"}, {"UrlImage", "string"},                        \
      {"UrlDrawing", "string"}, {"UrlThumbnail", "string"}, {"StreamImage", "base64Binary"},                 \
      {"StreamDrawing", "base64Binary"}, {                                                                   \
    "StreamThumbnail", "base64Binary"                                                                        \
  }

// Each entry gives a type's name and its fields as name and type. The last value is true for
// exactly the types that kOperations names as results, and false for those that only appear nested
// inside other types; DataProduct is declared with no fields.
const std::vector<TSoapMessageType> kTypes = {
    {"CheckVersionResponse",
     {{"MajorVersion", "string"},
      {"MinorVersion", "string"},
      {"DataVersion", "string"},
      {"LinkSetupEsterno", "string"},
      {"LinkDataEsterno", "string"},
      {"LinkSetupInterno", "string"}},
     true},
    {"PhotometricDataResponse", {{"DataProduct", "DataProduct"}}, true},
    {"DataProduct", {}, false},
    {"CertificationsResponse", {{"CertProduct", "ArrayOfString"}}, true},
    {"ImageResponse",
     {{"FotoImage", "string"}, {"FotoDrawing", "string"}, {"FotoThumbnail", "string"}},
     true},
    {"ImageNordaResponse", {FENDREL_IMAGE_NORDA_FIELDS}, true},
    {"ListImageNordaResponse", {{"ListaProductImageNorda", "ArrayOfProductImageNorda"}}, true},
    {"ProductImageNorda",
     {{"Cod_Art", "string"}, {"ProductCode", "string"}, FENDREL_IMAGE_NORDA_FIELDS},
     false},
    {"AccessoriesResponse",
     {{"Cod_Art", "string"}, {"Articolo", "string"}, {"Accessories", "ArrayOfAccessory"}},
     true},
    {"Accessory",
     {{"Cod_Acc", "string"},
      {"Accessorio", "string"},
      {"Categoria", "string"},
      {"Descrizione", "string"},
      {"Colori", "ArrayOfColoreAccessorio"}},
     false},
    {"ColoreAccessorio", {{"Cod_Colore", "string"}, {"Descrizione", "string"}}, false},
    {"LampsResponse", {{"Cod_Art", "string"}, {"Articolo", "string"}, {"Lamps", "ArrayOfLamp"}}, true},
    {"Lamp",
     {{"Cod_Lamp", "string"},
      {"Lampada", "string"},
      {"Numero_Lampade", "int"},
      {"Categoria", "string"},
      {"Descrizione", "string"}},
     false},
    {"CLOLinesOpticsResponse", {{"Lines", "ArrayOfLinea"}, {"Optics", "ArrayOfOttica"}}, true},
    {"Linea", {{"IdLinea", "int"}, {"DescLinea", "string"}}, false},
    {"Ottica", {{"IdOttica", "int"}, {"DescOttica", "string"}}, false},
    {"CLOKeltaCodeResponse", {{"KeltaCode", "string"}, {"Ente", "string"}}, true},
    {"PDF_Velta_Response", {{"NomePDF", "string"}, {"ContenutoPDF", "base64Binary"}}, true},
};

#undef FENDREL_IMAGE_NORDA_FIELDS

// Each array type with the type of its items; every item type other than "string" is declared in
// kTypes.
const std::vector<TSoapArrayType> kArrays = {
    {"ArrayOfString", "string"},       {"ArrayOfProductImageNorda", "ProductImageNorda"},
    {"ArrayOfAccessory", "Accessory"}, {"ArrayOfColoreAccessorio", "ColoreAccessorio"},
    {"ArrayOfLamp", "Lamp"},           {"ArrayOfLinea", "Linea"},
    {"ArrayOfOttica", "Ottica"},
};

// StrToInt: a whole decimal integer, blanks around it allowed.
int ToInteger(const std::string &text) {
  // When ParseInt yields no value the text is refused with an exception, which
  // CheckApplicationVersion catches and logs; " 7 " reads 7, "7.0" and "" throw.
  if (auto v = platform::ParseInt(text)) return *v;
  throw ECheckVersionError("'" + text + "' is not a valid integer value");
}

// Trimmed and upper-cased before the comparison, so " default " and "Default" both count as the
// default code.
bool IsDefaultCode(const std::string &code) {
  return platform::AsciiUpper(core::TrimText(code)) == "DEFAULT";
}

} // namespace

// The spans view the static tables, which live as long as the program.
std::span<const TSoapOperation> ZelvoroCheckVersionApplicationSoap() { return kOperations; }
std::span<const TSoapMessageType> ZelvoroCheckVersionApplicationTypes() { return kTypes; }
std::span<const TSoapArrayType> ZelvoroCheckVersionApplicationArrays() { return kArrays; }

const TSoapOperation *FindCheckVersionOperation(const std::string &name) {
  return FindSoapOperation(kOperations, name);
}

CheckVersionResponse CheckUserVersionApplication(platform::TSoapClient &client, const std::string &nameSpace,
                                                 const std::string &applicationName,
                                                 const std::string &userApp, const std::string &config) {
  // The operation name also builds the element names the answer must carry:
  // CheckUserVersionApplicationResponse, and inside it CheckUserVersionApplicationResult.
  const std::string operation = "CheckUserVersionApplication";
  // The values go in the order kOperations declares for this operation.
  platform::TSoapResult answer = client.Call(
      nameSpace, operation, {{"ApplicationName", applicationName}, {"UserApp", userApp}, {"Config", config}});
  // A failed call carries its own error text, which becomes the exception's message.
  if (!answer.ok) throw ECheckVersionError(answer.error);
  if (answer.response.name != operation + "Response")
    throw ECheckVersionError("unexpected answer element " + answer.response.name);
  const platform::TSoapElement *result = answer.response.Child(operation + "Result");
  if (!result) throw ECheckVersionError("the answer has no " + operation + "Result");

  CheckVersionResponse r;
  r.MajorVersion = result->ChildText("MajorVersion");
  r.MinorVersion = result->ChildText("MinorVersion");
  r.DataVersion = result->ChildText("DataVersion");
  r.LinkSetupEsterno = result->ChildText("LinkSetupEsterno");
  r.LinkDataEsterno = result->ChildText("LinkDataEsterno");
  r.LinkSetupInterno = result->ChildText("LinkSetupInterno");
  // ErrorCode stays 0 when the element is missing or blank; any other text that is not an integer
  // throws, so a garbled code fails the whole call instead of reading as success.
  if (const platform::TSoapElement *code = result->Child("ErrorCode");
      code && !core::TrimText(code->text).empty())
    r.ErrorCode = ToInteger(code->text);
  r.ErrorName = result->ChildText("ErrorName");
  return r;
}

std::string CheckVersionUserName() {
  // Linux has no log-on domain: the plain login name.
  std::string name;
  // The effective user's password entry comes first; the USER variable only when that gives no
  // name. "operator" is sent as "OPERATOR".
  if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name) name = pw->pw_name;
  if (name.empty())
    if (const char *user = std::getenv("USER")) name = user;
  return name.empty() ? "UNDEFINED" : platform::AsciiUpper(name);
}

bool CheckApplicationVersion(platform::TSoapClient &client, std::string &setupLink, std::string &dataLink,
                             const TRunningProgram &program) {
  // Cleared first, so a failure before the answer is read leaves both links empty; later returns,
  // including the up-to-date one, leave the chosen links set.
  setupLink.clear();
  dataLink.clear();
  try {
    const core::TProgramSettings &settings = core::ProgramSettings();
    const std::string &appName = program.applicationName;
    // Checked before the client is touched, so a missing address never reaches the network.
    if (core::TrimText(settings.CheckVersionUrl).empty()) {
      core::LogLine("Error CheckVersionApplication: no service address");
      return false;
    }
    client.SetAddress(core::TrimText(settings.CheckVersionUrl));
    // The configuration code of the settings is sent as the Config parameter, untrimmed.
    CheckVersionResponse r = CheckUserVersionApplication(client, settings.CheckVersionNamespace, appName,
                                                         CheckVersionUserName(), settings.ConfCode);
    // A non-zero code is the service's own refusal; the call itself succeeded.
    if (r.ErrorCode != 0) {
      core::LogLine("Error CheckVersionApplication: " + std::to_string(r.ErrorCode) + " - " + r.ErrorName);
      return false;
    }
    // Version parts that are not integers throw here and end in the catch below.
    int major = ToInteger(r.MajorVersion);
    int minor = ToInteger(r.MinorVersion);
    std::string dataVersion = core::TrimText(r.DataVersion);
    bool isDefault = IsDefaultCode(settings.ConfCode);
    // The default code takes the external setup and data links; any other code takes only the
    // internal setup link and never a data link.
    if (isDefault) {
      setupLink = core::TrimText(r.LinkSetupEsterno);
      dataLink = core::TrimText(r.LinkDataEsterno);
    } else {
      setupLink = core::TrimText(r.LinkSetupInterno);
      dataLink.clear();
    }
    // Both empty means there is nowhere to download from, whichever branch was taken.
    if (setupLink.empty() && dataLink.empty()) {
      core::LogLine("Error CheckVersionApplication - PathDownload null");
      return false;
    }
    std::error_code ec;
    // The error_code overload keeps is_regular_file from throwing when the path cannot be
    // examined; that case also reads as a missing file.
    if (program.programFile.empty() || !std::filesystem::is_regular_file(program.programFile, ec)) {
      core::LogLine("Error CheckVersionApplication - File: " + program.programFile + " not exists");
      return false;
    }
    // Each part by itself, as the service's answer is meant to be read: 3.0 is out of date
    // against 2.5, because 0 is below 5.
    bool outOfDate = program.version[0] < major || program.version[1] < minor;
    // Only for the default code: dataVersion is trimmed, the VersioneBrivane setting is compared
    // as it stands, and any difference at all counts as out of date.
    if (isDefault && settings.VersioneBrivane != dataVersion) outOfDate = true;
    if (outOfDate) {
      core::LogLine("CheckVersionApplication - The application: " + appName + " is not up to date");
      // True here is the only true result; the links chosen above stay set for the caller.
      return true;
    }
    core::LogLine("CheckVersionApplication - The application: " + appName + " is up to date");
    return false;
  } catch (const std::exception &e) {
    core::LogLine(std::string("Error CheckVersionApplication: ") + e.what());
    return false;
  }
}

} // namespace fendrel::webservices
