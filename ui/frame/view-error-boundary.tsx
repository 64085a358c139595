import { Component, type ErrorInfo, type ReactNode } from "react";
import { TriangleAlert } from "lucide-react";
import { Button } from "../kit";

interface ViewErrorBoundaryProps {
  children: ReactNode;
}

interface ViewErrorBoundaryState {
  failed: boolean;
  /** Bumped by Reload, so the view is created afresh rather than redrawn with its broken state. */
  attempt: number;
}

/**
 * Holds one view. A view that throws while drawing (an odd record, an engine that refuses an
 * animation) shows a small panel in its place; the sidebar and navigation stay usable, and
 * Reload creates the view again with a fresh fetch.
 */
export class ViewErrorBoundary extends Component<ViewErrorBoundaryProps, ViewErrorBoundaryState> {
  state: ViewErrorBoundaryState = { failed: false, attempt: 0 };

  static getDerivedStateFromError(): Partial<ViewErrorBoundaryState> {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("A view failed to draw:", error, info.componentStack);
  }

  private reload = () => this.setState(({ attempt }) => ({ failed: false, attempt: attempt + 1 }));

  render() {
    if (!this.state.failed) return <ViewAttempt key={this.state.attempt}>{this.props.children}</ViewAttempt>;
    return (
      <div className="flex h-full w-full items-center justify-center p-6">
        <div
          role="alert"
          className="flex max-w-sm flex-col items-center gap-4 rounded-xl border border-border bg-bg-card p-6 text-center"
        >
          <TriangleAlert aria-hidden className="h-8 w-8 text-warning" />
          <p className="text-text-primary">This view could not be shown</p>
          <Button onClick={this.reload}>Reload</Button>
        </div>
      </div>
    );
  }
}

function ViewAttempt({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
