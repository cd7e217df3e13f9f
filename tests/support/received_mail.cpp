/*
 * Parses raw message bytes with GMime from an in-memory stream and copies the decoded headers and
 * the content of the top-level part into a ReceivedMail. The stream and parser are released on
 * both paths; the message and the output stream exist, and are released, only when parsing
 * produced a message.
 */
#include "support/received_mail.h"

#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include "platform/cp1252.h"

namespace quorlix::test {

ReceivedMail ParseMail(const std::string& bytes) {
  // Called on every parse, so no separate GMime setup step is needed before the first one.
  g_mime_init();
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  ReceivedMail m;
  if (!message) {
    ADD_FAILURE() << "not a message: " << bytes;
  } else {
    const auto list = [](InternetAddressList* l) {
      // FALSE asks for the addresses without header encoding, so tests compare readable text; a
      // null result becomes an empty string.
      char* s = internet_address_list_to_string(l, nullptr, FALSE);
      std::string text = s ? s : "";
      g_free(s);
      return text;
    };
    m.subject = Utf8ToAnsi(g_mime_message_get_subject(message));
    m.to = list(g_mime_message_get_to(message));
    m.cc = list(g_mime_message_get_cc(message));
    // Either a Bcc header left in the message or a non-empty parsed Bcc list counts.
    m.hasBcc = g_mime_object_get_header(GMIME_OBJECT(message), "Bcc") != nullptr ||
               internet_address_list_length(g_mime_message_get_bcc(message)) > 0;
    GMimeObject* part = g_mime_message_get_mime_part(message);
    m.contentType = g_mime_object_get_header(part, "Content-Type");
    const char* date = g_mime_object_get_header(GMIME_OBJECT(message), "Date");
    m.date = date ? date : "";
    const char* id = g_mime_message_get_message_id(message);
    m.messageId = id ? id : "";
    GMimeStream* out = g_mime_stream_mem_new();
    // Writing through the data wrapper undoes the transfer encoding (base64 or quoted-printable),
    // leaving the bytes in the declared charset.
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(GMIME_PART(part)), out);
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    // The byte array belongs to the memory stream, so its bytes are copied before the stream is
    // released.
    m.body.assign(reinterpret_cast<const char*>(array->data), array->len);
    g_object_unref(out);
    g_object_unref(message);
  }
  g_object_unref(parser);
  g_object_unref(stream);
  return m;
}

}  // namespace quorlix::test
