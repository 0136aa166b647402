// The configurator service's client: the interface table, the envelopes of the called
// operations against golden files, the optional elements and their flags both ways, and the
// answers it reads and refuses from a local server on 127.0.0.1.
#include "webservices/ServiceConfiguratore.h"
#include "platform/net/SoapClient.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fendrel;
using platform::TSoapElement;
using test::Answer;
using test::TCannedAnswer;
using webservices::ResponseMessage;
using webservices::TServiceConfiguratoreSoap;

namespace {

const std::string kData = std::string(FENDREL_TEST_DATA_DIR) + "/webservices/configuratore";
// This namespace is passed both to Envelope and to the service. The soapaction header is this
// namespace followed by the operation name, in quotes.
const std::string kNs = "http://zelvoro.example/ServiceConfiguratore/";

QByteArray Fixture(const std::string &name) { return test::ReadFixture(kData + "/" + name); }

// Wraps a fragment in a SOAP body with the s prefix, so an answer can be written by hand.
QByteArray Envelope(const std::string &inner) {
  return QByteArray::fromStdString(
      "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" +
      inner + "</s:Body></s:Envelope>");
}

// The fields are wrapped in an R element and parsed by the client's own envelope parser. The
// element it yields is handed to ReadResponseMessage. EXPECT rather than ASSERT lets the read go
// ahead even if parsing fails.
ResponseMessage Read(const std::string &fields) {
  TSoapElement element;
  std::string error;
  EXPECT_TRUE(platform::TSoapClient::ParseEnvelope(Envelope("<R>" + fields + "</R>"), element, error))
      << error;
  return webservices::ReadResponseMessage(element);
}

} // namespace

// The table must list the operations in this exact order.
TEST(ServiceConfiguratoreInterface, FifteenOperationsInDeclarationOrder) {
  std::vector<std::string> names;
  for (const webservices::TSoapOperation &op : webservices::ServiceConfiguratoreSoap())
    names.push_back(op.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "RequestCheckTools", "RequestConfiguration", "RequestConfigurationData",
                       "RequestDocuments", "RequestPhotometricImageFiles",
                       "RequestPhotometricImageApplicationFiles", "RequestParametricDiagram", "FastCalc",
                       "CalculateParametricDiagram", "RequestCreateTree", "RequestCreateXml",
                       "RequestAttachment", "RequestDataDetails", "RemoveAllCacheData", "RequestData"}));
  // An operation without a result has a null responseType, read here as "". Only
  // RemoveAllCacheData may have none; every other operation answers a ResponseMessage.
  for (const webservices::TSoapOperation &op : webservices::ServiceConfiguratoreSoap())
    EXPECT_EQ(op.responseType ? std::string(op.responseType) : "",
              op.name == std::string("RemoveAllCacheData") ? "" : "ResponseMessage")
        << op.name;

  // Lookup is by name, and an unknown name gives nullptr.
  const webservices::TSoapOperation *details = webservices::FindConfiguratoreOperation("RequestDataDetails");
  ASSERT_NE(details, nullptr);
  std::vector<std::string> parameters;
  // Each parameter is written as name:type, in its declared order.
  for (const webservices::TSoapField &p : details->parameters)
    parameters.push_back(std::string(p.name) + ":" + p.type);
  EXPECT_EQ(parameters,
            (std::vector<std::string>{
                "commandid:int", "subcommand:int", "culture:string", "productId:string", "family:string",
                "modattribs:ArrayOfParameter", "specifiers:ArrayOfParameter", "cache:boolean",
                "requestCodes:ArrayOfRequestCode", "configurationId:string", "parameters:ArrayOfParameter"}));
  EXPECT_EQ(webservices::FindConfiguratoreOperation("Nothing"), nullptr);

  // Every type an operation or a field names is declared.
  const auto declared = [](const std::string &type) {
    if (type == "string" || type == "int" || type == "boolean") return true;
    for (const webservices::TSoapMessageType &t : webservices::ServiceConfiguratoreTypes())
      if (type == t.name) return true;
    for (const webservices::TSoapArrayType &a : webservices::ServiceConfiguratoreArrays())
      if (type == a.name) return true;
    return false;
  };
  for (const webservices::TSoapOperation &op : webservices::ServiceConfiguratoreSoap()) {
    // A null responseType is skipped, since it names no type.
    if (op.responseType) {
      EXPECT_TRUE(declared(op.responseType)) << op.name;
    }
    for (const webservices::TSoapField &p : op.parameters)
      EXPECT_TRUE(declared(p.type)) << op.name << " " << p.name;
  }
  // HasError is the one field always sent.
  const webservices::TSoapMessageType &response = webservices::ServiceConfiguratoreTypes()[0];
  ASSERT_STREQ(response.name, "ResponseMessage");
  ASSERT_EQ(response.fields.size(), 9u);
  // Every field is optional except HasError.
  for (const webservices::TSoapField &f : response.fields)
    EXPECT_EQ(f.optional, std::string(f.name) != "HasError") << f.name;
}

TEST(ServiceConfiguratoreEnvelope, TheCalledOperationsMatchTheGoldenFiles) {
  // Arguments are given in the operation's parameter order with only their text set, and the names
  // come from the operation. Too few arguments, or an unknown operation, throws
  // EServiceConfiguratoreError.
  EXPECT_EQ(TServiceConfiguratoreSoap::Envelope(kNs, "RequestDocuments",
                                                {{{}, "it-IT", {}}, {{}, "", {}}, {{}, "Varnel Duo", {}}})
                .toStdString(),
            Fixture("request-documents.xml").toStdString());
  EXPECT_EQ(TServiceConfiguratoreSoap::Envelope(kNs, "RequestConfigurationData",
                                                {{{}, "it-IT", {}}, {{}, "CFG-4711", {}}})
                .toStdString(),
            Fixture("request-configuration-data.xml").toStdString());
  EXPECT_THROW(TServiceConfiguratoreSoap::Envelope(kNs, "RequestDocuments", {{{}, "it-IT", {}}}),
               webservices::EServiceConfiguratoreError);
  EXPECT_THROW(TServiceConfiguratoreSoap::Envelope(kNs, "Unknown", {}),
               webservices::EServiceConfiguratoreError);
}

TEST(ServiceConfiguratoreEnvelope, OptionalElementsAreWrittenOnlyWhenSetAndNameTravelsAsName) {
  // Four default parameters: a full one, a name only, a value only (with characters that need
  // escaping), and an empty one. Assigning a value is what sets a field's Specified flag.
  webservices::ArrayOfParameter parameters(4);
  parameters[0].Name_ = "Lunghezza";
  parameters[0].Value = "1200";
  parameters[1].Name_ = "Colore";
  parameters[2].Value = "<x>";
  EXPECT_FALSE(parameters[3].Name_.Specified());
  EXPECT_FALSE(parameters[3].Value.Specified());
  QByteArray xml = TServiceConfiguratoreSoap::Envelope(
      kNs, "FastCalc", {{{}, "it-IT", {}}, {{}, "RC&1 è", {}}, webservices::ToSoapElement({}, parameters)});
  EXPECT_EQ(xml.toStdString(), Fixture("request-fastcalc.xml").toStdString());

  // An element set to an empty text is still written; HasError always is.
  ResponseMessage message;
  message.ConfigId = "";
  message.AttachFiles = "<a/>";
  TSoapElement written = webservices::ToSoapElement("R", message);
  std::vector<std::string> names;
  for (const TSoapElement &child : written.children)
    names.push_back(child.name + "=" + child.text);
  EXPECT_EQ(names, (std::vector<std::string>{"HasError=false", "ConfigId=", "AttachFiles=<a/>"}));

  // A RequestCode with only Code set gives a single child element.
  webservices::RequestCode code;
  code.Code = "K1";
  TSoapElement codeElement = webservices::ToSoapElement("RequestCode", code);
  ASSERT_EQ(codeElement.children.size(), 1u);
  EXPECT_EQ(codeElement.children[0].name, "Code");
}

TEST(ServiceConfiguratoreResponse, ElementsReadSetTheirFlags) {
  // Entities in the text are decoded, so AttachFiles reads "<a/>". An empty ConfigId element still
  // sets its flag, and the unknown element is ignored.
  ResponseMessage r =
      Read("<HasError>true</HasError><ConfigId></ConfigId><AttachFiles>&lt;a/&gt;</AttachFiles>"
           "<Unknown>x</Unknown>");
  EXPECT_TRUE(r.HasError);
  EXPECT_TRUE(r.ConfigId.Specified());
  EXPECT_EQ(r.ConfigId.Value(), "");
  EXPECT_TRUE(r.AttachFiles.Specified());
  EXPECT_EQ(r.AttachFiles.Value(), "<a/>");
  for (const auto *field :
       {&r.ErrorMessage, &r.XmlResponse, &r.XmlRequest, &r.LightBHV, &r.ParamDiagram, &r.CalcoloK})
    EXPECT_FALSE(field->Specified());

  // A missing ConfigId reads empty, its flag clear.
  r = Read("<HasError>false</HasError><ErrorMessage>none</ErrorMessage>");
  EXPECT_FALSE(r.HasError);
  EXPECT_FALSE(r.ConfigId.Specified());
  EXPECT_EQ(r.ConfigId.Value(), "");
  EXPECT_EQ(r.ErrorMessage.Value(), "none");

  struct Case {
    const char *text;
    bool value;
  } booleans[] = {{"true", true}, {"1", true}, {" false ", false}, {"0", false}};
  for (const Case &c : booleans)
    EXPECT_EQ(Read(std::string("<HasError>") + c.text + "</HasError>").HasError, c.value) << c.text;
  EXPECT_FALSE(Read("").HasError);
  for (const char *bad : {"yes", "", "True"})
    EXPECT_THROW(Read(std::string("<HasError>") + bad + "</HasError>"),
                 webservices::EServiceConfiguratoreError)
        << bad;
}

class ServiceConfiguratoreTest : public ::testing::Test {
protected:
  test::LocalHttpServer server;
  platform::TSoapClient client;
  // Members are built in declaration order, so client exists before service is given a reference
  // to it.
  TServiceConfiguratoreSoap service{client, kNs};
  void SetUp() override {
    ASSERT_TRUE(server.Listening());
    // Each request is posted to this path on the local server.
    client.SetAddress(server.Url("/zvwsconfiguratore.asmx"));
  }
};

TEST_F(ServiceConfiguratoreTest, TheTwoCallsPostTheirEnvelopesAndReadTheirResults) {
  // The queued answers are served in order, one per request.
  server.answers = {Answer(Fixture("documents.xml")), Answer(Fixture("configuration-data.xml"))};
  ResponseMessage documents = service.RequestDocuments("it-IT", "", "Varnel Duo");
  EXPECT_FALSE(documents.HasError);
  EXPECT_EQ(documents.ConfigId.Value(), "CFG-4711");
  EXPECT_FALSE(documents.AttachFiles.Specified());
  // The ConfigId of the first answer feeds the second call.
  ResponseMessage data = service.RequestConfigurationData("it-IT", documents.ConfigId.Value());
  // AttachFiles comes back decoded, equal to the document the AttachFiles reader takes.
  EXPECT_EQ(data.AttachFiles.Value(), Fixture("attach/two-sheets.xml").toStdString());

  ASSERT_EQ(server.requests.size(), 2u);
  EXPECT_EQ(server.requests[0].body.toStdString(), Fixture("request-documents.xml").toStdString());
  EXPECT_EQ(server.requests[1].body.toStdString(), Fixture("request-configuration-data.xml").toStdString());
  QByteArray headers;
  // The header lines of both requests are joined and compared with one text fixture.
  for (const auto &req : server.requests)
    headers += req.method + " " + req.path + "\ncontent-type: " + req.headers.value("content-type") +
               "\nsoapaction: " + req.headers.value("soapaction") + "\n";
  EXPECT_EQ(headers.toStdString(), Fixture("request-headers.txt").toStdString());
}

// A reply of the wrong shape makes RequestConfigurationData throw EServiceConfiguratoreError, and
// the message names the cause.
TEST_F(ServiceConfiguratoreTest, AnswersOfTheWrongShapeAreFailedCalls) {
  struct Case {
    const char *what;
    QByteArray body;
    const char *error;
  } cases[] = {
      {"another operation's answer", Fixture("documents.xml"),
       "unexpected answer element RequestDocumentsResponse"},
      {"no result", Envelope("<RequestConfigurationDataResponse/>"), "no RequestConfigurationDataResult"},
      {"HasError not a boolean",
       Envelope("<RequestConfigurationDataResponse><RequestConfigurationDataResult><HasError>maybe</HasError>"
                "</RequestConfigurationDataResult></RequestConfigurationDataResponse>"),
       "not a boolean"},
      {"not XML", "<html>", "malformed XML"},
  };
  for (const Case &c : cases) {
    server.answers = {Answer(c.body)};
    try {
      service.RequestConfigurationData("it-IT", "CFG-4711");
      // This line is reached only if no exception was thrown; an exception of another type would
      // escape and fail the test.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const webservices::EServiceConfiguratoreError &e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(ServiceConfiguratoreTest, AnOperationWithoutResultReadsOnlyItsResponseElement) {
  // An operation with no result checks only that its response element arrived, so an empty element
  // is enough.
  server.answers = {Answer(Envelope("<RemoveAllCacheDataResponse xmlns=\"" + kNs + "\"/>"))};
  EXPECT_NO_THROW(service.RemoveAllCacheData());
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0].headers.value("soapaction"),
            "\"" + QByteArray::fromStdString(kNs) + "RemoveAllCacheData\"");
}
