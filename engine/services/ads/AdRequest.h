// An ad request: the game builds an empty one (no keywords, no test devices) for every load.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AdRequest {
public:
    class Builder;

    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
};

class AdRequest::Builder {
public:
    Builder& AddKeyword(std::string keyword) {
        request_.keywords.push_back(std::move(keyword));
        return *this;
    }
    Builder& AddTestDevice(std::string id) {
        request_.testDevices.push_back(std::move(id));
        return *this;
    }
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace engine
