// The jobs a service has recorded on their way out, each with a value of the
// service's and the session it went through, until their completion.
//
// Every recorded job holds a reference of its own. The engine's job pool
// hands the address of a released job to the next job of its class, so a job
// recorded without a reference and then dropped (refused by the session's
// login gate or by a hook, never to complete) would make the service take a
// later, unrelated job for it: its answer swallowed, or stored under the
// wrong request. A held job keeps its address until the service takes it out.
//
// The table has no lock of its own: its owner guards it with its lock.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "roved.h"
#include "rovedprops.h"
#include "zavmobile.h"

namespace zav {
namespace mobile {

struct JobReleaser {
    void operator()(zav::roved::IJob* pJob) const {
        if (pJob != nullptr) pJob->Release();
    }
};
// One reference of a job, released when it goes.
using JobRef = std::unique_ptr<zav::roved::IJob, JobReleaser>;

template <typename Value>
class CHeldJobs {
public:
    CHeldJobs() = default;
    ~CHeldJobs() {
        for (auto& kv : m_map) kv.first->Release();
    }
    CHeldJobs(const CHeldJobs&) = delete;
    CHeldJobs& operator=(const CHeldJobs&) = delete;

    // Records the job (replacing the value of a job recorded already, which
    // keeps its one reference).
    void Put(zav::roved::IJob* pJob, Value value, ISession* pSession) {
        auto it = m_map.find(pJob);
        if (it != m_map.end()) {
            it->second = Entry{std::move(value), pSession};
            return;
        }
        SetProperty(pJob, zav::roved::names::kAddRef);
        m_map.emplace(pJob, Entry{std::move(value), pSession});
    }

    bool Has(zav::roved::IJob* pJob) const { return m_map.count(pJob) != 0; }

    // Takes the job out: its value goes to *pValue (when given) and its
    // reference to the result; an empty result when it is not recorded.
    JobRef Take(zav::roved::IJob* pJob, Value* pValue = nullptr) {
        auto it = m_map.find(pJob);
        if (it == m_map.end()) return JobRef();
        if (pValue != nullptr) *pValue = std::move(it->second.value);
        m_map.erase(it);
        return JobRef(pJob);
    }

    // Takes out every job recorded for the session (a session that goes
    // completes none of them any more).
    std::vector<JobRef> TakeSession(ISession* pSession) {
        std::vector<JobRef> taken;
        for (auto it = m_map.begin(); it != m_map.end();) {
            if (it->second.pSession == pSession) {
                taken.emplace_back(it->first);
                it = m_map.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }

    size_t Size() const { return m_map.size(); }

private:
    struct Entry {
        Value value;
        ISession* pSession;
    };
    std::unordered_map<zav::roved::IJob*, Entry> m_map;
};

}  // namespace mobile
}  // namespace zav
