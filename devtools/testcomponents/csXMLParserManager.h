#pragma once
#include <memory>
#include <string>

#include <pugixml.hpp>

/// Loads XML documents from text resources under a folder prefix ("XML/" for the shared one).
class csXMLParserManager {
public:
    explicit csXMLParserManager(std::string path) : mDefaultPath(std::move(path)) {}
    static csXMLParserManager* GetInstance();

    /// The parsed document of the text resource prefix + file name (no extension added); none for
    /// a missing resource, and none with a log line naming the reader's error for text that is
    /// not well-formed XML.
    std::shared_ptr<pugi::xml_document> GetXmlDocumentFileName(const std::string& fileName) const;

    std::string mDefaultPath;
};
