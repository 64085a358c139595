// GET /ravix/returns/{id}/history: the return's audit entries, oldest first, each with the few
// fields a person reads about it. The request body the audit keeps is never sent back whole:
// free texts beyond a reason, a location or a transaction id stay in the database.
#include <rapidjson/document.h>

#include "api/common.hpp"
#include "store/record_keys.hpp"

namespace kestrix::api {

namespace {

// The fields a return.update may carry, in the order a person reads them.
constexpr const char* EDITABLE_FIELDS[] = {"customerName", "customerEmail", "orderId", "reasonDetails", "notes",
                                           "returnCarrier", "returnTrackingNumber", "status"};

// The body's text field `from`, written as `to` when it is there.
void text_from(JsonWriter& w, const rapidjson::Document& body, const char* from, const char* to) {
  if (!body.IsObject()) return;
  const auto it = body.FindMember(from);
  if (it == body.MemberEnd() || !it->value.IsString()) return;
  w.Key(to);
  w.String(it->value.GetString(), it->value.GetStringLength());
}

void text(JsonWriter& w, const char* k, const std::optional<std::string>& v) {
  if (!v) return;
  w.Key(k);
  w.String(v->data(), static_cast<rapidjson::SizeType>(v->size()));
}

template <codes::Coded Code>
void text(JsonWriter& w, const char* k, const std::optional<Code>& v) {
  if (!v) return;
  const auto name = codes::name(*v);
  w.Key(k);
  w.Text(name.data(), name.size());
}

// Dollars, as every record carries money.
void dollars(JsonWriter& w, const char* k, std::optional<Cents> c) {
  if (!c) return;
  w.Key(k);
  if (*c % 100 == 0)
    w.Int64(*c / 100);
  else
    w.Double(dollars_from_cents(*c));
}

void write_details(JsonWriter& w, const AuditRow& a) {
  rapidjson::Document body;
  if (a.body) body.Parse(a.body->data(), a.body->size());
  const bool object = !body.HasParseError() && body.IsObject();
  w.Key("details");
  w.StartObject();
  if (a.action == "return.create") {
    text_from(w, body, "type", "type");
    text_from(w, body, "reason", "reason");
    if (object && body.HasMember("originalPrice") && body["originalPrice"].IsNumber()) {
      w.Key("originalPrice");
      w.Double(body["originalPrice"].GetDouble());
    }
  } else if (a.action == "return.update") {
    // The names of the fields changed, and the values a desk follows: status and shipment.
    std::string changed;
    for (const char* field : EDITABLE_FIELDS)
      if (object && body.HasMember(field)) changed += (changed.empty() ? "" : ", ") + std::string(field);
    if (!changed.empty()) text(w, "changed", changed);
    text_from(w, body, "status", "status");
    text_from(w, body, "returnCarrier", "carrier");
    text_from(w, body, "returnTrackingNumber", "trackingNumber");
  } else if (a.action == "rma.extend") {
    if (object && body.HasMember("days") && body["days"].IsInt()) {
      w.Key("days");
      w.Int(body["days"].GetInt());
    }
  } else if (a.action == "rma.cancel" || a.action == "refund.deny") {
    text_from(w, body, "reason", "reason");
  } else if (a.action == "rma.receive") {
    text_from(w, body, "returnLocation", "location");
  } else if (a.action == "inspection.create") {
    text(w, "grade", a.grade);
    text(w, "disposition", a.disposition);
  } else if (a.action == "refund.approve") {
    text(w, "refundType", a.refund_type);
    dollars(w, "amount", a.net_refund);
  } else if (a.action == "refund.process") {
    dollars(w, "amount", a.net_refund);
    text_from(w, body, "refundMethod", "method");
    text_from(w, body, "transactionId", "transactionId");
  }
  w.EndObject();
}

void id_or_null(JsonWriter& w, const char* k, const std::optional<Id>& id) {
  w.Key(k);
  if (id)
    w.Int64(*id);
  else
    w.Null();
}

void write_entry(JsonWriter& w, const AuditRow& a) {
  w.StartObject();
  text(w, "at", iso_utc(a.at));
  text(w, "action", a.action);
  text(w, "person", a.actor);
  w.Key("desk");
  if (a.desk && !a.desk->empty())
    w.String(a.desk->data(), static_cast<rapidjson::SizeType>(a.desk->size()));
  else
    w.Null();
  id_or_null(w, "rmaId", a.rma_id);
  id_or_null(w, "inspectionId", a.inspection_id);
  id_or_null(w, "refundId", a.refund_id);
  write_details(w, a);
  w.EndObject();
}

// Histories up to this many entries are answered whole, as they are read; a longer one is
// streamed. A desk's history holds a handful, and answering it whole keeps it off the few
// threads that write streamed answers.
constexpr std::size_t WHOLE_HISTORY_ENTRIES = 100;

}  // namespace

// Entries are written as they are read, each as soon as its row is: a history of any length, old
// entries with their bodies as sent included, passes through a few rows of memory.
void add_history_routes(http::Router& router, Workflow& wf) {
  router.add("GET", "/ravix/returns/{}/history", [&wf](const http::Call& call) {
    only_params(call, {});
    const auto id = key_as_id(call.params[0]);
    if (!id) throw http::InputError("The return id must be a whole number");
    bool found = false, longer = false;
    JsonBuffer buf;
    JsonWriter w(buf);
    w.StartArray();
    wf.read(call.now, [&](StoreSession& s) {
      found = s.find_return_by_id(*id).has_value();
      if (!found) return;
      std::size_t written = 0;
      s.for_each_audit_entry(*id, [&](const AuditRow& a) {
        if (written == WHOLE_HISTORY_ENTRIES) {
          longer = true;
          return false;
        }
        write_entry(w, a);
        ++written;
        return true;
      });
    });
    if (!found) return error_reply(not_found("Return " + call.params[0] + " not found"));
    if (!longer) {
      w.EndArray();
      return http::Reply{200, {buf.GetString(), buf.GetSize()}};
    }
    return array_stream_reply(wf, call, [id = *id](StoreSession& s, JsonArrayStream& array) {
      s.for_each_audit_entry(id, [&array](const AuditRow& a) {
        return array.add([&a](JsonWriter& w) { write_entry(w, a); });
      });
    });
  });
}

}  // namespace kestrix::api
